#pragma once
// One TCP connection to a server, plain or through TLS, driven from a worker
// thread. Every wait is a poll() of a few milliseconds on a non-blocking
// socket, so a request that is stopped or out of time gives up at once; only
// the name lookup (getaddrinfo) cannot be cut short, and it says so in the
// shared control block while it runs.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/url.h"

namespace platform::net {

using SteadyTime = std::chrono::steady_clock::time_point;

/// Shared between the worker running a request and the thread that owns it.
struct FetchControl {
    std::atomic<bool> stop{false};               ///< set by the owner: give up at the next slice
    std::atomic<bool> resolving{false};          ///< inside the name lookup, which nothing interrupts
    std::atomic<std::int64_t> lookupDeadline{0}; ///< steady-clock nanoseconds by which the lookup should end
    std::atomic<std::size_t> bytes{0};           ///< body bytes received so far
};

/// When a request's steps must end.
struct FetchTiming {
    SteadyTime connectBy; ///< name lookup, TCP connect and TLS handshake of the current hop
    SteadyTime doneBy;    ///< the whole request, redirects included
    std::chrono::milliseconds connectTimeout;
    std::chrono::milliseconds totalTimeout;
};

class Connection {
public:
    /// Connects to the URL's host and port (every address it resolves to, in turn) and, for https,
    /// completes a verified TLS handshake; null with `error` saying what failed.
    static std::unique_ptr<Connection> open(const Url& url, const std::string& caFile, const FetchTiming& timing,
                                            FetchControl& control, std::string& error);
    virtual ~Connection() = default;

    /// Sends all of `data`; false with `error` when the connection broke, stopped or ran out of time.
    virtual bool writeAll(std::string_view data, std::string& error) = 0;
    /// Reads what has arrived (waiting for at least a byte): the count, 0 when the server closed the
    /// connection, or -1 with `error`.
    virtual long readSome(char* buffer, std::size_t size, std::string& error) = 0;
};

} // namespace platform::net
