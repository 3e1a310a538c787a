#pragma once
// A private session bus for tests, and a minimal freedesktop notification
// server on it that records what it receives and can click, close or expire
// what it shows, as a desktop would.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace test {

/// A dbus-daemon of its own (`dbus-daemon --session --print-address`), stopped with the object.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    const std::string& address() const { return address_; }

    /// One bus for the whole test program, with DBUS_SESSION_BUS_ADDRESS pointing at it
    /// (the session bus connection of a process is made once and kept).
    static SessionBus& shared();

private:
    pid_t pid_ = -1;
    std::string address_;
};

class NotificationServer {
public:
    struct Received {
        std::uint32_t id = 0;
        std::string appName;
        std::uint32_t replacesId = 0;
        std::string summary;
        std::string body;
        std::vector<std::string> actions; ///< key, label, key, label...
        std::int32_t expireTimeout = 0;
        std::string desktopEntry; ///< the "desktop-entry" hint
    };

    /// Owns org.freedesktop.Notifications on the bus at this address.
    explicit NotificationServer(const std::string& busAddress, std::vector<std::string> capabilities = {"actions", "body"});
    ~NotificationServer();

    std::vector<Received> received() const;
    std::vector<std::uint32_t> closedByClient() const;
    /// Waits (real seconds) until the condition on what was received holds.
    bool waitFor(const std::function<bool(const NotificationServer&)>& done, double seconds = 5) const;

    /// The player clicks the notification: its default action, then it closes.
    void click(std::uint32_t id);
    /// Keeps the replies to Notify back (a desktop that hangs) until called with false.
    void holdReplies(bool hold);
    /// The notification times out.
    void expire(std::uint32_t id);

private:
    struct Impl;
    Impl* impl_;
};

} // namespace test
