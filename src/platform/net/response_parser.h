#pragma once
// Reads an HTTP/1.1 response as its bytes arrive: the status line and headers,
// then the body in whichever framing the server chose (Content-Length, chunked,
// or until the connection closes). Interim 1xx responses are skipped. Every
// malformed or over-long part ends the response as an error, and a body that
// stops before its announced end is an error, never a short success.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::net {

class ResponseParser {
public:
    enum class State { Head, Body, Done, Failed };
    /// Takes a piece of the body; returns false to stop reading (the caller keeps its own reason).
    using BodySink = std::function<bool(const char* data, std::size_t size)>;

    /// Feeds bytes that arrived. Stops early right after the head is complete (so the caller can
    /// look at the status before any body is taken) and when the response ends; returns how many
    /// bytes it used, and the caller feeds the rest again.
    std::size_t feed(const char* data, std::size_t size, const BodySink& sink);
    /// The connection closed: a body read until close is complete, anything else was cut short.
    void endOfStream();

    State state() const { return state_; }
    const std::string& error() const { return error_; }
    /// The status of the final (non-1xx) response, 0 before its head has arrived.
    int status() const { return status_; }
    /// The first value of a header (names compare without case).
    std::optional<std::string> header(std::string_view name) const;
    /// The length the server announced, if it did.
    std::optional<std::size_t> contentLength() const { return contentLength_; }
    /// Body bytes taken so far.
    std::size_t bodyBytes() const { return bodyBytes_; }

private:
    enum class Framing { Length, Chunked, UntilClose, None };
    enum class ChunkStep { Size, Data, DataEnd, Trailer };

    bool fail(std::string error);
    bool parseHead();
    bool chooseFraming();
    std::size_t feedBody(const char* data, std::size_t size, const BodySink& sink);
    bool takeBody(const char* data, std::size_t size, const BodySink& sink);

    State state_ = State::Head;
    std::string error_;
    std::string head_; ///< or, while chunked, the line being read
    int status_ = 0;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::optional<std::size_t> contentLength_;
    Framing framing_ = Framing::None;
    ChunkStep chunkStep_ = ChunkStep::Size;
    std::size_t remaining_ = 0; ///< of the body (Length) or of the current chunk
    std::size_t bodyBytes_ = 0;
};

} // namespace platform::net
