#pragma once
// HTTP GET as the game asks for it: a body kept in memory, stored in a file, or
// decoded as a picture. Every request returns at once with its Download, which
// the service fills in from poll(), called once a frame; nothing here ever
// waits on the network.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/download.h"
#include "platform/transfer_limits.h"

namespace platform::net {

class HttpService {
public:
    virtual ~HttpService() = default;

    /// Starts a GET whose body is kept in memory.
    virtual std::shared_ptr<Download> get(const std::string& url,
                                          const TransferLimits& limits = TransferLimits::json()) = 0;
    /// Starts a GET whose body replaces `destination` once it has fully arrived.
    virtual std::shared_ptr<Download> getToFile(const std::string& url, const std::filesystem::path& destination,
                                                const TransferLimits& limits = TransferLimits::json()) = 0;
    /// Starts a GET of a PNG or JPEG picture, decoded off the main thread into RGBA pixels.
    virtual std::shared_ptr<Download> getImage(const std::string& url,
                                               const TransferLimits& limits = TransferLimits::image()) = 0;

    /// Finishes the requests that ended. Call once a frame; never blocks.
    virtual void poll() = 0;
    /// Ends a request now with the error "aborted" (a file download leaves no file behind).
    virtual void abort(const std::shared_ptr<Download>& download) = 0;
    /// Requests not yet done.
    virtual std::size_t active() const = 0;
};

} // namespace platform::net
