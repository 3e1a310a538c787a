/*
 * Opens a TCP connection for one request, adds TLS when the URL is https, and moves bytes over it.
 * open() resolves and connects, then runs the handshake; after that the caller sends with writeAll
 * and reads with readSome. The socket is non-blocking, so its waits go through waitFor, which ends
 * on readiness, on the stop flag or at a deadline: connectBy up to the end of the handshake,
 * doneBy afterwards. Failures come back as text in `error`.
 */
#include "platform/net/connection.h"

#include <mbedtls/net_sockets.h>
#include <mbedtls/ssl.h>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/net/tls_trust.h"

namespace platform::net {
namespace {

using namespace std::chrono;

// How long one wait may last before the stop flag is looked at again.
constexpr milliseconds kSlice{20};

enum class Wait { Ready, Stopped, TimedOut, Failed };

// Polls in short slices, so a stop is noticed soon even while the socket stays silent: with 50 ms
// left the polls last up to 20, 20 and about 11 ms.
Wait waitFor(int fd, short events, SteadyTime by, const FetchControl& control) {
    for (;;) {
        if (control.stop) return Wait::Stopped;
        // The extra millisecond makes up for the cast rounding down. With 0.4 ms left the cast
        // gives 0, and poll would return at once, spinning until the deadline.
        const auto left = duration_cast<milliseconds>(by - steady_clock::now()) + milliseconds(1);
        if (steady_clock::now() >= by) return Wait::TimedOut;
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, static_cast<int>(std::min(left, kSlice).count()));
        if (rc > 0) return Wait::Ready; // an error or hang-up shows in the call that follows
        if (rc < 0 && errno != EINTR) return Wait::Failed;
    }
}

// The verification flags as one line: "The certificate validity has expired; ..."
std::string verifyText(std::uint32_t flags) {
    char text[512];
    mbedtls_x509_crt_verify_info(text, sizeof text, "", flags);
    std::string out;
    for (const char* line = text; *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        const std::size_t n = end != nullptr ? static_cast<std::size_t>(end - line) : std::strlen(line);
        if (n > 0) out += (out.empty() ? "" : "; ") + std::string(line, n);
        // Steps over the newline too when there is one; otherwise `line` lands on the terminator
        // and the loop ends.
        line += n + (end != nullptr ? 1 : 0);
    }
    return out;
}

class SocketConnection final : public Connection {
public:
    SocketConnection(const Url& url, const FetchTiming& timing, FetchControl& control)
        : url_(url), timing_(timing), control_(control) {}

    ~SocketConnection() override {
        // ssl_ stays uninitialised until startTls sets tls_, so it is touched only then. The
        // notify still goes out through fd_, so the socket is closed last.
        if (tls_) {
            mbedtls_ssl_close_notify(&ssl_); // a courtesy; never waited for
            mbedtls_ssl_free(&ssl_);
        }
        if (fd_ >= 0) ::close(fd_);
    }

    bool connect(std::string& error);
    bool startTls(const std::string& caFile, std::string& error);
    bool writeAll(std::string_view data, std::string& error) override;
    long readSome(char* buffer, std::size_t size, std::string& error) override;

private:
    std::string where() const { return url_.host + " port " + std::to_string(url_.port); }
    // Turns a wait that did not end in readiness into the request's error.
    bool waitOrFail(short events, SteadyTime by, std::string& error);

    static int sendTo(void* self, const unsigned char* data, std::size_t size);
    static int receiveFrom(void* self, unsigned char* data, std::size_t size);

    Url url_;
    FetchTiming timing_;
    // Held by reference: the caller's object has to outlive this connection.
    FetchControl& control_;
    int fd_ = -1;
    // Saved by sendTo and receiveFrom, because Mbed TLS passes on only its own codes and later
    // calls may change errno.
    int lastErrno_ = 0;
    bool tls_ = false;
    mbedtls_ssl_context ssl_;
};

bool SocketConnection::waitOrFail(short events, SteadyTime by, std::string& error) {
    switch (waitFor(fd_, events, by, control_)) {
    case Wait::Ready: return true;
    case Wait::Stopped: error = "aborted"; break;
    case Wait::TimedOut:
        // The deadline tells which limit ran out: one earlier than doneBy can only be connectBy.
        // If both are equal, the total timeout is reported.
        error = by < timing_.doneBy
                    ? "connecting to " + where() + " timed out after " + std::to_string(timing_.connectTimeout.count()) + " ms"
                    : "timed out after " + std::to_string(timing_.totalTimeout.count()) + " ms";
        break;
    case Wait::Failed: error = std::string("cannot wait for the network: ") + std::strerror(errno); break;
    }
    return false;
}

bool SocketConnection::connect(std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC; // IPv4 and IPv6, in the order the system prefers
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    // Written before the flag goes up, so the deadline is in place by the time the lookup is
    // announced.
    control_.lookupDeadline = duration_cast<nanoseconds>(timing_.connectBy.time_since_epoch()).count();
    control_.resolving = true;
    // Looked at after raising the flag, so an owner that saw the flag down never waits on the lookup.
    if (control_.stop) {
        control_.resolving = false;
        error = "aborted";
        return false;
    }
    // This call may block and cannot see the stop flag, so `resolving` is raised around it and the
    // flag is checked again afterwards.
    const int rc = ::getaddrinfo(url_.host.c_str(), std::to_string(url_.port).c_str(), &hints, &found);
    const int lookupErrno = errno;
    control_.resolving = false;
    // Frees the list on every return below; after a failed lookup `found` is still null and
    // nothing is freed.
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
    if (control_.stop) {
        error = "aborted";
        return false;
    }
    if (rc != 0) {
        error = "cannot resolve host " + url_.host + ": " +
                (rc == EAI_SYSTEM ? std::strerror(lookupErrno) : ::gai_strerror(rc));
        return false;
    }
    // Survives only if the list is empty, since each failed address overwrites it.
    error = "cannot connect to " + where() + ": no address";
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        // Drops the previous address's socket, so at most one is open. A failed socket() leaves -1
        // here, which is not closed again.
        if (fd_ >= 0) ::close(fd_);
        fd_ = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd_ < 0) {
            error = "cannot connect to " + where() + ": " + std::strerror(errno);
            continue;
        }
        int result = ::connect(fd_, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
        // The connection is still being made. Once the socket turns writable, SO_ERROR holds the
        // outcome: 0 for connected, otherwise an errno value such as ECONNREFUSED.
        if (result == EINPROGRESS) {
            // A timeout ends the whole attempt, not just this address: all addresses share
            // connectBy, so the next would have no time left.
            if (!waitOrFail(POLLOUT, timing_.connectBy, error)) return false;
            socklen_t len = sizeof result;
            if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &result, &len) != 0) result = errno;
        }
        if (result == 0) {
            error.clear();
            return true;
        }
        error = "cannot connect to " + where() + ": " + std::strerror(result); // the next address may answer
    }
    return false;
}

// Reports failures as Mbed TLS codes even for plain HTTP, as receiveFrom does, so writeAll and
// readSome need one set of checks for both.
int SocketConnection::sendTo(void* self, const unsigned char* data, std::size_t size) {
    auto* c = static_cast<SocketConnection*>(self);
    // Without MSG_NOSIGNAL, sending to a peer that has closed would raise SIGPIPE, which by
    // default ends the process.
    const ssize_t n = ::send(c->fd_, data, size, MSG_NOSIGNAL);
    if (n >= 0) return static_cast<int>(n);
    c->lastErrno_ = errno;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return MBEDTLS_ERR_SSL_WANT_WRITE;
    return errno == EPIPE || errno == ECONNRESET ? MBEDTLS_ERR_NET_CONN_RESET : MBEDTLS_ERR_NET_SEND_FAILED;
}

int SocketConnection::receiveFrom(void* self, unsigned char* data, std::size_t size) {
    auto* c = static_cast<SocketConnection*>(self);
    const ssize_t n = ::recv(c->fd_, data, size, 0);
    if (n >= 0) return static_cast<int>(n);
    c->lastErrno_ = errno;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return MBEDTLS_ERR_SSL_WANT_READ;
    return errno == ECONNRESET ? MBEDTLS_ERR_NET_CONN_RESET : MBEDTLS_ERR_NET_RECV_FAILED;
}

bool SocketConnection::startTls(const std::string& caFile, std::string& error) {
    const TlsTrust* trust = tlsTrustFor(caFile, error);
    if (trust == nullptr) return false;
    mbedtls_ssl_init(&ssl_);
    // Set before anything can fail below, so the destructor frees the context on every path.
    tls_ = true;
    // The context keeps a pointer to this configuration, which therefore has to outlive the
    // connection.
    int rc = mbedtls_ssl_setup(&ssl_, &trust->config);
    // Sends the name (SNI) and makes the handshake check that the certificate is for it.
    if (rc == 0) rc = mbedtls_ssl_set_hostname(&ssl_, url_.host.c_str());
    if (rc != 0) {
        error = "cannot set up TLS for " + url_.host + ": " + mbedtlsText(rc);
        return false;
    }
    // The callbacks get `this` back as `self`, so the object must stay at one address; open()
    // keeps it on the heap.
    mbedtls_ssl_set_bio(&ssl_, this, &SocketConnection::sendTo, &SocketConnection::receiveFrom, nullptr);
    for (;;) {
        // Resumable: after a "want" code the same call carries on where it stopped, once the
        // socket is ready in the direction asked for.
        rc = mbedtls_ssl_handshake(&ssl_);
        if (rc == 0) return true;
        if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) {
            if (!waitOrFail(rc == MBEDTLS_ERR_SSL_WANT_READ ? POLLIN : POLLOUT, timing_.connectBy, error)) return false;
            continue;
        }
        const std::uint32_t flags = mbedtls_ssl_get_verify_result(&ssl_);
        if (rc == MBEDTLS_ERR_X509_CERT_VERIFY_FAILED && flags != 0) {
            // The flags are a bit mask, so equality means the wrong name is the only complaint. A
            // certificate both expired and misnamed reads "not trusted", with both reasons listed.
            error = (flags == MBEDTLS_X509_BADCERT_CN_MISMATCH ? "certificate not valid for " + url_.host
                                                                : std::string("certificate not trusted")) +
                    ": " + verifyText(flags);
        } else if (rc == MBEDTLS_ERR_NET_CONN_RESET || rc == MBEDTLS_ERR_SSL_CONN_EOF) {
            error = "TLS handshake with " + where() + " failed: the server closed the connection";
        } else {
            error = "TLS handshake with " + where() + " failed: " + mbedtlsText(rc);
        }
        return false;
    }
}

bool SocketConnection::writeAll(std::string_view data, std::string& error) {
    while (!data.empty()) {
        int n = 0;
        if (tls_) {
            n = mbedtls_ssl_write(&ssl_, reinterpret_cast<const unsigned char*>(data.data()), data.size());
        } else {
            n = sendTo(this, reinterpret_cast<const unsigned char*>(data.data()), data.size());
        }
        if (n > 0) {
            // One call may take only part: if 300 of 500 bytes go out, the next pass sends the
            // other 200. After a "want" code `data` is unchanged, as Mbed TLS requires when a
            // write is repeated.
            data.remove_prefix(static_cast<std::size_t>(n));
        } else if (n == MBEDTLS_ERR_SSL_WANT_WRITE || n == MBEDTLS_ERR_SSL_WANT_READ) {
            if (!waitOrFail(n == MBEDTLS_ERR_SSL_WANT_READ ? POLLIN : POLLOUT, timing_.doneBy, error)) return false;
        } else {
            error = "cannot send the request to " + where() + ": " +
                    (tls_ && lastErrno_ == 0 ? mbedtlsText(n) : std::strerror(lastErrno_));
            return false;
        }
    }
    return true;
}

long SocketConnection::readSome(char* buffer, std::size_t size, std::string& error) {
    for (;;) {
        int n = 0;
        if (tls_) {
            n = mbedtls_ssl_read(&ssl_, reinterpret_cast<unsigned char*>(buffer), size);
            // Mapped to 0, the value recv gives at the end of a plain connection, so callers see
            // one end of stream.
            if (n == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY || n == MBEDTLS_ERR_SSL_CONN_EOF) return 0;
        } else {
            n = receiveFrom(this, reinterpret_cast<unsigned char*>(buffer), size);
        }
        // Returns whatever has arrived, often less than `size`, without waiting to fill the
        // buffer.
        if (n >= 0) return n;
        if (n == MBEDTLS_ERR_SSL_WANT_READ || n == MBEDTLS_ERR_SSL_WANT_WRITE) {
            // doneBy is fixed for the whole request, so a server that trickles bytes does not gain
            // time with each read.
            if (!waitOrFail(n == MBEDTLS_ERR_SSL_WANT_WRITE ? POLLOUT : POLLIN, timing_.doneBy, error)) return -1;
            continue;
        }
        if (n == MBEDTLS_ERR_NET_CONN_RESET) {
            error = "the connection to " + where() + " was reset";
        } else if (n == MBEDTLS_ERR_NET_RECV_FAILED) {
            error = "cannot read from " + where() + ": " + std::strerror(lastErrno_);
        } else {
            error = "TLS error reading from " + where() + ": " + mbedtlsText(n);
        }
        return -1;
    }
}

} // namespace

// When a step fails, destroying `c` closes the socket and frees any TLS state, so the caller gets
// only null and the reason.
std::unique_ptr<Connection> Connection::open(const Url& url, const std::string& caFile, const FetchTiming& timing,
                                             FetchControl& control, std::string& error) {
    auto c = std::make_unique<SocketConnection>(url, timing, control);
    if (!c->connect(error)) return nullptr;
    if (url.https() && !c->startTls(caFile, error)) return nullptr;
    return c;
}

} // namespace platform::net
