// What the client says and understands on the wire: the request it sends,
// redirects it follows or refuses, and how it reads each framing of a body,
// including replies no well-behaved server would send.
#include "platform/net/http_client.h"
#include "run_until_done.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::net::Download;
using platform::net::HttpClient;
using platform::net::TransferLimits;

using test::runUntilDone;

// Answers every connection with the same bytes, whatever was asked, then closes it, or keeps it
// open until the server is destroyed, or sends `flood` again and again until the client goes away.
// For replies that a real server library would never send.
class RawReplyServer {
public:
    RawReplyServer(std::string reply, bool holdOpen, const char* address = "127.0.0.1", std::string flood = {})
        : reply_(std::move(reply)), holdOpen_(holdOpen) {
        while (!flood.empty() && flood_.size() < 16 * 1024) flood_ += flood;
        const bool v6 = std::string_view(address).find(':') != std::string_view::npos;
        listener_ = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_storage storage{};
        socklen_t len = 0;
        if (v6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
            a->sin6_family = AF_INET6;
            ::inet_pton(AF_INET6, address, &a->sin6_addr);
            len = sizeof *a;
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&storage);
            a->sin_family = AF_INET;
            ::inet_pton(AF_INET, address, &a->sin_addr);
            len = sizeof *a;
        }
        auto* any = reinterpret_cast<sockaddr*>(&storage);
        if (::bind(listener_, any, len) != 0 || ::listen(listener_, 8) != 0) return;
        ::getsockname(listener_, any, &len);
        port_ = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port
                         : reinterpret_cast<sockaddr_in*>(&storage)->sin_port);
        host_ = v6 ? "[" + std::string(address) + "]" : address;
        thread_ = std::thread([this] { serve(); });
    }
    ~RawReplyServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (const int fd : open_) ::close(fd);
        ::close(listener_);
    }

    bool listening() const { return port_ != 0; }
    std::string url(const std::string& path) const { return "http://" + host_ + ":" + std::to_string(port_) + path; }

private:
    void serve() {
        const auto giveUp = std::chrono::steady_clock::now() + 20s; // a broken test never keeps it forever
        while (!stop_ && std::chrono::steady_clock::now() < giveUp) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::string request;
            char buffer[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd r{fd, POLLIN, 0};
                if (::poll(&r, 1, 2000) <= 0) break;
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            ::send(fd, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            if (!flood_.empty()) {
                flood(fd);
                ::close(fd);
            } else if (holdOpen_) {
                open_.push_back(fd);
            } else {
                ::shutdown(fd, SHUT_WR);
                ::close(fd);
            }
        }
    }

    void flood(int fd) {
        while (!stop_) {
            pollfd w{fd, POLLOUT, 0};
            if (::poll(&w, 1, 10) <= 0) continue;
            const ssize_t n = ::send(fd, flood_.data(), flood_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EINTR) return; // the client hung up
        }
    }

    std::string reply_;
    std::string flood_;
    bool holdOpen_;
    int listener_ = -1;
    int port_ = 0;
    std::string host_;
    std::atomic<bool> stop_{false};
    std::vector<int> open_;
    std::thread thread_;
};

struct RawCase {
    const char* name;
    std::string reply;
    const char* expect; ///< the body for a reply that must succeed, or a part of the error
    bool succeeds = false;
    bool holdOpen = false; ///< the server keeps the connection open after its reply
    const char* address = "127.0.0.1";
};

const std::vector<RawCase>& rawCases() {
    static const std::vector<RawCase> cases = {
        {"chunks with extensions and trailers",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;note=1\r\nWiki\r\n5\r\npedia\r\n0\r\nX-Sum: 9\r\n\r\n",
         "Wikipedia", true},
        {"body until the connection closes", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nuntil the end", "until the end",
         true},
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 5\n\nhello", "hello", true},
        {"interim response first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", "ok", true},
        {"IPv6", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nv6", "v6", true, false, "::1"},
        {"garbage status line", "SSH-2.0-OpenSSH_9.2\r\n\r\n", "not an HTTP response"},
        {"status without a version", "200 OK\r\nContent-Length: 2\r\n\r\nok", "not an HTTP response"},
        {"malformed header", "HTTP/1.1 200 OK\r\nno colon here\r\n\r\n", "not an HTTP response"},
        {"chunked body cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nonly part", "before the body was complete"},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n", "chunked"},
        {"conflicting lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc", "invalid Content-Length"},
        {"compressed body", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 3\r\n\r\n\x1f\x8b\x08",
         "unsupported content encoding"},
        // The length alone is refused: the client must not wait for a body that the server keeps back.
        {"announced length over the cap", "HTTP/1.1 200 OK\r\nContent-Length: 99999999\r\n\r\n", "larger than 1024 bytes",
         false, true},
        {"closed without answering", "", "without answering"},
        {"redirect without a Location", "HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n", "without a Location"},
    };
    return cases;
}

TEST(HttpProtocol, RepliesAreReadByTheirFraming) {
    // A case that waits for the total time ends as "timed out", not with the error it should have seen at once.
    const TransferLimits limits{2000ms, 5000ms, 1024};
    for (const auto& c : rawCases()) {
        SCOPED_TRACE(c.name);
        RawReplyServer server(c.reply, c.holdOpen, c.address);
        if (!server.listening()) {
            ADD_FAILURE() << "cannot listen on " << c.address;
            continue;
        }
        HttpClient client;
        auto d = client.get(server.url("/x"), limits);
        runUntilDone(client, d);
        if (c.succeeds) {
            EXPECT_TRUE(d->succeeded()) << d->error();
            EXPECT_EQ(d->text(), c.expect);
        } else {
            EXPECT_FALSE(d->succeeded());
            EXPECT_NE(d->error().find(c.expect), std::string::npos) << d->error();
            EXPECT_TRUE(d->text().empty());
        }
    }
}

// Replies that never end, each at full speed. Every one must end as an error within the request's
// limits, however fast the bytes keep coming, and must never hold up a client that is going away.
struct FloodCase {
    const char* name;
    std::string head;  ///< sent once
    std::string flood; ///< then sent again and again
    std::size_t cap;
    const char* expect; ///< a part of the error
};

const std::vector<FloodCase>& floodCases() {
    static const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    static const std::vector<FloodCase> cases = {
        {"endless interim heads", "", "HTTP/1.1 100 Continue\r\n\r\n", 1024, "header"},
        {"endless header lines", "HTTP/1.1 200 OK\r\n", "X-Pad: 0123456789\r\n", 1024, "header"},
        {"endless trailer lines", chunked + "2\r\nok\r\n0\r\n", "X-Pad: 0123456789\r\n", 1024, "timed out"},
        {"body that never ends", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n", "0123456789abcdef", 1024,
         "larger than 1024 bytes"},
        {"chunks that never end", chunked, "10\r\n0123456789abcdef\r\n", 1024, "larger than 1024 bytes"},
        {"body that never ends, under a roomy cap", "HTTP/1.1 200 OK\r\n\r\n", "0123456789abcdef", 1u << 30,
         "timed out"},
    };
    return cases;
}

TEST(HttpProtocol, FloodsEndAsErrorsWithinTheirLimits) {
    for (const auto& c : floodCases()) {
        SCOPED_TRACE(c.name);
        RawReplyServer server(c.head, false, "127.0.0.1", c.flood);
        HttpClient client;
        auto d = client.get(server.url("/x"), TransferLimits{2000ms, 300ms, c.cap});
        runUntilDone(client, d);
        EXPECT_FALSE(d->succeeded());
        EXPECT_NE(d->error().find(c.expect), std::string::npos) << d->error();
        EXPECT_TRUE(d->text().empty());
    }
}

TEST(HttpProtocol, QuittingDuringAFloodIsQuick) {
    for (const auto& c : floodCases()) {
        SCOPED_TRACE(c.name);
        RawReplyServer server(c.head, false, "127.0.0.1", c.flood);
        auto client = std::make_unique<HttpClient>();
        auto d = client->get(server.url("/x"), TransferLimits{2000ms, 60'000ms, 1u << 30});
        for (int frame = 0; frame < 20; ++frame) {
            client->poll();
            std::this_thread::sleep_for(2ms);
        }
        const auto quit = std::chrono::steady_clock::now();
        client.reset();
        // Generous on purpose: a client that waits on its transfer waits for the whole minute.
        EXPECT_LT(std::chrono::steady_clock::now() - quit, 1s);
    }
}

// A server of redirects: /hop/N sends the client on to /hop/N-1 (with each redirect status in turn)
// until /hop/0 answers; others point elsewhere. /headers answers with the request's headers.
class HttpRedirects : public ::testing::Test {
protected:
    void SetUp() override {
        server.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int n = std::stoi(req.matches[1]);
            static constexpr int kStatuses[] = {301, 302, 303, 307, 308};
            if (n == 0) {
                res.set_content("arrived" + (req.has_param("from") ? " from " + req.get_param_value("from") : ""), "text/plain");
            } else {
                res.set_redirect("/hop/" + std::to_string(n - 1), kStatuses[n % 5]);
            }
        });
        server.Get("/dir/sub/relative", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("../../hop/0?from=relative", 302);
        });
        server.Get("/absolute", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://localhost:" + std::to_string(port) + "/hop/1#top", 301);
        });
        server.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/settings.json", 302);
        });
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd", 307);
        });
        server.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
            std::string seen;
            for (const char* name : {"Host", "User-Agent", "Accept-Encoding", "Connection"}) {
                seen += std::string(name) + ": " + req.get_header_value(name) + "\n";
            }
            res.set_content(seen, "text/plain");
        });
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    std::thread thread;
    int port = 0;
};

TEST_F(HttpRedirects, RequestNamesTheHostAndAsksForThePlainBody) {
    HttpClient client;
    auto d = client.get(url("/headers"));
    runUntilDone(client, d);
    ASSERT_TRUE(d->succeeded()) << d->error();
    EXPECT_EQ(d->text(), "Host: 127.0.0.1:" + std::to_string(port) +
                             "\nUser-Agent: fortune-stride\nAccept-Encoding: identity\nConnection: close\n");
}

TEST_F(HttpRedirects, RedirectsAreFollowedOrRefused) {
    struct Case {
        const char* name;
        const char* path;
        const char* expect; ///< the body, or a part of the error
        bool succeeds;
    };
    const Case cases[] = {
        {"every redirect status, five in a row", "/hop/5", "arrived", true},
        {"relative Location", "/dir/sub/relative", "arrived from relative", true},
        {"absolute Location to another host name", "/absolute", "arrived", true},
        {"six in a row", "/hop/6", "too many redirects", false},
        {"to ftp", "/to-ftp", "unsupported protocol \"ftp\"", false},
        {"to a local file", "/to-file", "unsupported protocol \"file\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient client;
        auto d = client.get(url(c.path));
        runUntilDone(client, d);
        if (c.succeeds) {
            EXPECT_TRUE(d->succeeded()) << d->error();
            EXPECT_EQ(d->status(), 200);
            EXPECT_EQ(d->text(), c.expect);
        } else {
            EXPECT_FALSE(d->succeeded());
            EXPECT_NE(d->error().find(c.expect), std::string::npos) << d->error();
            EXPECT_TRUE(d->text().empty());
        }
    }
}

} // namespace
