#pragma once
// HTTP GET, each request on a worker thread of its own. Results are handed to
// the Download when the frame loop calls poll() once a frame; poll never
// blocks, so a slow or dead server costs a frame nothing. Only http and https
// are spoken (redirects too, up to five), TLS certificates are always
// verified against the host name, and every request has connect and total
// timeouts and a size cap.
//
// Bodies go into memory, into a file, or through the picture decoder. A file
// download writes to a temporary file beside its destination and renames it
// into place only when the body is complete, so a failed or aborted download
// never leaves a partial file, and two downloads to one path never mix: the
// one that completes last wins whole.
//
// https trusts the system's certificate bundle, or the PEM file named by the
// environment variable FS_CA_FILE; the bundle is read with the first https
// request, not before.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/net/download.h"
#include "platform/net/transfer_limits.h"

namespace platform::net {

class HttpClient {
public:
    HttpClient();
    /// Trusts only the authorities in `caFile` (PEM) for https, whatever FS_CA_FILE says.
    explicit HttpClient(const std::filesystem::path& caFile);
    /// Aborts whatever is still running (temporary files are removed); never waits for a server
    /// or a name lookup.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts a GET whose body is kept in memory.
    std::shared_ptr<Download> get(const std::string& url, const TransferLimits& limits = TransferLimits::json());
    /// Starts a GET whose body replaces `destination` once it has fully arrived.
    std::shared_ptr<Download> getToFile(const std::string& url, const std::filesystem::path& destination,
                                        const TransferLimits& limits = TransferLimits::json());
    /// Starts a GET of a PNG or JPEG picture, decoded off the main thread into RGBA pixels.
    std::shared_ptr<Download> getImage(const std::string& url, const TransferLimits& limits = TransferLimits::image());

    /// Moves every request along and finishes those that ended. Call once a frame; never blocks.
    void poll();
    /// Ends a request now with the error "aborted" (a file download leaves no file behind).
    void abort(const std::shared_ptr<Download>& download);
    /// Requests not yet done.
    std::size_t active() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::net
