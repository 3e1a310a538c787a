#pragma once
// One GET from first byte to last, run on a worker thread: connect, send the
// request, read the response, follow redirects, and hand the final body to a
// writer as it arrives. It gives up as soon as the control block says stop or
// a time limit passes, and every limit it breaks ends as an error text.
#include <cstddef>
#include <string>

#include "platform/net/connection.h"
#include "platform/net/transfer_limits.h"
#include "platform/net/url.h"

namespace platform::net {

/// Redirects followed before a request gives up.
inline constexpr int kMaxRedirects = 5;

/// Where the final response's body goes.
class BodyWriter {
public:
    virtual ~BodyWriter() = default;
    /// Takes the next piece; false with `error` when it cannot be kept.
    virtual bool write(const char* data, std::size_t size, std::string& error) = 0;
};

struct FetchResult {
    long status = 0;   ///< of the last response that arrived, 0 when none did
    std::string error; ///< empty when the whole body arrived with a status below 400
};

/// Runs a GET of `url` to its end; blocks the calling thread (never the frame loop's).
FetchResult fetch(const Url& url, const TransferLimits& limits, const std::string& caFile, BodyWriter& body,
                  FetchControl& control);

} // namespace platform::net
