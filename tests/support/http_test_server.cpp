/*
 * Answers HTTP requests on a local port from a table of prepared routes. One catch-all handler
 * runs on the library's threads, counts the request, looks up its path and replies in the way the
 * route's kind asks. The test's thread fills the table and reads the counts meanwhile, so both
 * maps and the stop flag are guarded by one mutex. The constructor returns once the server accepts
 * connections, and the destructor first releases hanging requests and then stops and joins.
 */
#include "http_test_server.h"

#include <httplib.h>

#include <chrono>

namespace test {

HttpTestServer::HttpTestServer() : server_(std::make_unique<httplib::Server>()) {
    // The pattern matches each GET path and the table is consulted per request, so routes added
    // after the server started take effect at once.
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        Route route;
        {
            // A hanging route waits on this lock, which gives the mutex up meanwhile, so other
            // requests and hits() can go on. Counting comes before the lookup, so a path answered
            // with 404 is counted too.
            std::unique_lock lock(mutex_);
            ++hits_[req.path];
            auto it = routes_.find(req.path);
            if (it == routes_.end()) {
                res.status = 404;
                res.set_content("not found", "text/plain");
                return;
            }
            // The route is copied so that the reply is built without the mutex, even if add()
            // replaces the entry meanwhile.
            route = it->second;
            if (route.kind == Kind::Hang) {
                // Bounded, so that a broken test can never keep the server forever.
                released_.wait_for(lock, std::chrono::seconds(20), [this] { return stopping_; });
                res.status = 503;
                return;
            }
        }
        switch (route.kind) {
        case Kind::Body: res.set_content(route.body, route.contentType.c_str()); break;
        case Kind::Status:
            res.status = route.status;
            res.set_content(route.body, "text/plain");
            break;
        case Kind::CutOff: {
            // The provider runs after this handler has returned and route is gone, hence the
            // capture by value. With 1000 declared and 400 sent, the call at offset 0 writes 400
            // bytes and the call at offset 400 ends the transfer.
            const std::size_t sent = route.sent;
            res.set_content_provider(route.declared, "application/octet-stream",
                                     [sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset < sent) {
                                             const std::string part(sent - offset, 'x');
                                             sink.write(part.data(), part.size());
                                             return true;
                                         }
                                         return false; // drop the connection mid-body
                                     });
            break;
        }
        case Kind::Chunked: {
            // Shared ownership keeps the body alive until the last chunk, which is sent after the
            // handler has returned.
            auto body = std::make_shared<std::string>(route.body);
            res.set_chunked_content_provider(route.contentType.c_str(),
                                             [body](std::size_t offset, httplib::DataSink& sink) {
                                                 if (offset >= body->size()) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 // A body of 10000 bytes goes out as 4096, 4096 and
                                                 // 1808, and the call at offset 10000 finishes it. An
                                                 // empty body finishes on the first call.
                                                 const std::size_t n = std::min<std::size_t>(4096, body->size() - offset);
                                                 sink.write(body->data() + offset, n);
                                                 return true;
                                             });
            break;
        }
        case Kind::Hang: break;
        }
    });
    server_->set_keep_alive_max_count(1); // one request a connection, so stopping never waits on idle ones
    // Binding happens before the thread starts, so port_ is already set when url() can first be
    // called.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is lost on a server whose accept loop has not begun yet, so wait for it.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpTestServer::~HttpTestServer() {
    {
        std::lock_guard lock(mutex_);
        // Setting the flag under the mutex keeps a waiting handler from missing it between its
        // check and its sleep. Without this step, joining could take as long as the hang limit.
        stopping_ = true;
    }
    released_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string HttpTestServer::url(const std::string& path) const {
    // The path is appended as it stands, so it has to begin with a slash.
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpTestServer::add(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    // A second call for the same path replaces the earlier route, while its hit count carries on.
    routes_[path] = std::move(route);
}

void HttpTestServer::serve(const std::string& path, std::string body, std::string contentType) {
    add(path, Route{Kind::Body, 200, std::move(body), std::move(contentType)});
}

void HttpTestServer::serveStatus(const std::string& path, int status, std::string body) {
    add(path, Route{Kind::Status, status, std::move(body), "text/plain"});
}

void HttpTestServer::hang(const std::string& path) {
    Route r;
    r.kind = Kind::Hang;
    add(path, std::move(r));
}

void HttpTestServer::cutOff(const std::string& path, std::size_t declaredSize, std::size_t sentBytes) {
    Route r;
    r.kind = Kind::CutOff;
    r.declared = declaredSize;
    r.sent = sentBytes;
    add(path, std::move(r));
}

void HttpTestServer::serveChunked(const std::string& path, std::string body) {
    add(path, Route{Kind::Chunked, 200, std::move(body), "application/json"});
}

int HttpTestServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

} // namespace test
