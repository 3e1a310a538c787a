#pragma once
// A real HTTP server on 127.0.0.1 for tests of everything that downloads.
// Routes can be added while it runs; each answers with a body, an HTTP error,
// nothing at all (hangs until the server stops), a body cut off half way, or a
// body sent in chunks without a length. It listens on a free port and stops in
// its destructor, releasing any request it holds.
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace test {

class HttpTestServer {
public:
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    /// http://127.0.0.1:<port><path>
    std::string url(const std::string& path) const;
    int port() const { return port_; }

    void serve(const std::string& path, std::string body, std::string contentType = "application/json");
    void serveStatus(const std::string& path, int status, std::string body = "error");
    /// Accepts the request and never answers (until the server stops).
    void hang(const std::string& path);
    /// Announces `declaredSize` bytes, sends `sentBytes` of them and closes the connection.
    void cutOff(const std::string& path, std::size_t declaredSize, std::size_t sentBytes);
    /// Sends the body in chunks without announcing its length.
    void serveChunked(const std::string& path, std::string body);
    /// Requests received on a path so far.
    int hits(const std::string& path) const;

private:
    enum class Kind { Body, Status, Hang, CutOff, Chunked };
    struct Route {
        Kind kind = Kind::Body;
        int status = 200;
        std::string body;
        std::string contentType;
        std::size_t declared = 0;
        std::size_t sent = 0;
    };
    void add(const std::string& path, Route route);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
};

} // namespace test
