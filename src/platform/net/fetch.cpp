/*
 * Runs an HTTP GET as a loop of hops, each with its own connection, parser and verdict. Bytes read
 * go through the parser, and once the head is in, judge() decides whether to read the body, follow
 * a redirect or stop with an error. Body bytes reach the writer through a sink that counts them in
 * the shared control block and enforces the size cap.
 */
#include "platform/net/fetch.h"

#include <algorithm>
#include <cctype>

#include "platform/net/response_parser.h"

namespace platform::net {
namespace {

// 300 and 304 are not in the list, so judge() treats them like any other status below 400.
bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Asking for close fits fetch(), which opens a new connection for every hop.
std::string request(const Url& url) {
    return "GET " + url.target + " HTTP/1.1\r\n"
           "Host: " + url.authority() + "\r\n"
           "User-Agent: fortune-stride\r\n"
           "Accept-Encoding: identity\r\n"
           "Connection: close\r\n"
           "\r\n";
}

std::string tooLarge(const TransferLimits& limits) {
    return "response is larger than " + std::to_string(limits.maxBytes) + " bytes";
}

// What to do once a response's head has arrived.
struct Verdict {
    // Stays false on every early return from judge(), so a redirect or an error leaves the body
    // unread.
    bool readBody = false;
    std::string error;
    std::optional<Url> next; ///< a redirect to follow
};

Verdict judge(const ResponseParser& response, const Url& url, int redirects, const TransferLimits& limits) {
    Verdict v;
    const int status = response.status();
    if (isRedirect(status)) {
        const auto location = response.header("Location");
        if (!location || location->empty()) {
            // The count is of redirects already followed: with a maximum of 5, the fifth still
            // goes through and a sixth redirect response ends here.
            v.error = "HTTP " + std::to_string(status) + " redirect without a Location";
        } else if (redirects >= kMaxRedirects) {
            v.error = "too many redirects (more than " + std::to_string(kMaxRedirects) + ")";
        } else {
            // A Location may be relative, so it is resolved against the current hop's address, not
            // the first one.
            const std::string target = resolveReference(url, *location);
            std::string why;
            v.next = parseUrl(target, why);
            if (!v.next) v.error = "refused redirect to " + target + ": " + why;
        }
        return v;
    }
    if (status >= 400) {
        v.error = "HTTP error " + std::to_string(status);
        return v;
    }
    // We asked for the body as it is; a compressed one would reach its reader as garbage.
    if (const auto encoding = response.header("Content-Encoding")) {
        std::string coding = *encoding;
        // The unsigned char parameter matters: std::tolower is undefined for negative char values.
        std::transform(coding.begin(), coding.end(), coding.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!coding.empty() && coding != "identity") {
            v.error = "unsupported content encoding \"" + *encoding + "\"";
            return v;
        }
    }
    // A length equal to the cap passes. Without an announced length, the sink in fetch() does the
    // limiting.
    if (response.contentLength() && *response.contentLength() > limits.maxBytes) {
        v.error = tooLarge(limits); // refused before a byte of it is read
        return v;
    }
    v.readBody = true;
    return v;
}

} // namespace

FetchResult fetch(const Url& first, const TransferLimits& limits, const std::string& caFile, BodyWriter& body,
                  FetchControl& control) {
    using std::chrono::steady_clock;
    FetchResult result;
    FetchTiming timing{};
    timing.connectTimeout = limits.connectTimeout;
    timing.totalTimeout = limits.totalTimeout;
    timing.doneBy = steady_clock::now() + limits.totalTimeout;

    Url url = first;
    for (int redirects = 0;; ++redirects) {
        // Each hop gets a fresh connect allowance, cut to what is left of the total: with 10 s to
        // connect and 30 s in all, a hop starting at 25 s has until 30 s, not 35 s.
        timing.connectBy = std::min(steady_clock::now() + limits.connectTimeout, timing.doneBy);
        auto connection = Connection::open(url, caFile, timing, control, result.error);
        if (!connection || !connection->writeAll(request(url), result.error)) return result;

        ResponseParser response;
        bool overLimit = false;
        std::string writeError;
        const ResponseParser::BodySink sink = [&](const char* data, std::size_t size) {
            if (control.bytes + size > limits.maxBytes) {
                overLimit = true;
                return false;
            }
            control.bytes += size;
            return body.write(data, size, writeError);
        };

        Verdict verdict;
        bool judged = false;
        char buffer[16 * 1024];
        while (response.state() != ResponseParser::State::Done && response.state() != ResponseParser::State::Failed) {
            const long n = connection->readSome(buffer, sizeof buffer, result.error);
            if (n < 0) return result;
            if (n == 0) response.endOfStream();
            for (std::size_t used = 0; used < static_cast<std::size_t>(n);) {
                used += response.feed(buffer + used, static_cast<std::size_t>(n) - used, sink);
                if (!judged && response.status() != 0 && response.state() != ResponseParser::State::Head) {
                    judged = true;
                    // Set on every hop, so if the connection after a 302 fails, the result carries
                    // 302 along with that error.
                    result.status = response.status();
                    verdict = judge(response, url, redirects, limits);
                    if (!verdict.readBody) break;
                }
                if (response.state() == ResponseParser::State::Done || response.state() == ResponseParser::State::Failed) break;
            }
            if (judged && !verdict.readBody) break;
        }
        if (response.state() == ResponseParser::State::Failed) {
            // The cap and the writer come first because the sink's refusal is the real cause, and
            // the parser's own text would hide it.
            result.error = overLimit ? tooLarge(limits) : !writeError.empty() ? writeError : response.error();
            return result;
        }
        if (verdict.next) {
            url = *verdict.next;
            continue;
        }
        // Empty when the body was accepted and read to its end.
        result.error = verdict.error;
        return result;
    }
}

} // namespace platform::net
