#pragma once
// DesktopNotifier: puts reminders on the desktop through the freedesktop
// notifications service on the session D-Bus (libnotify). All D-Bus work runs
// on a worker thread with its own GLib main context, so show() and withdraw()
// only queue and never make a frame wait. A click on a notification (its
// default action) and its closing are heard on that thread too: the freedesktop
// signals go to the process that sent the notification.
//
// Without a session bus or notification server the reminders are still shown
// in the schedule; one log line says the desktop could not be reached.
#include <functional>
#include <memory>

#include "platform/notify/local_notifications.h"

namespace platform::notify {

class DesktopNotifier final : public Deliverer {
public:
    /// appName: the sender's name on the desktop. clicked(id) runs on the worker thread.
    DesktopNotifier(std::string appName, std::function<void(int id)> clicked);
    /// Stops the worker; notifications already up stay on the desktop.
    ~DesktopNotifier() override;
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    void show(const Reminder& reminder) override;
    void withdraw(int id) override;

    /// Notifications this notifier put up that were not clicked, closed or expired yet (any thread).
    int outstanding() const;
    /// Waits until everything queued so far has been handed to the desktop.
    void flush();

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

} // namespace platform::notify
