/*
 * Parses an HTTP response piece by piece, keeping its place between calls in state_, framing_,
 * chunkStep_ and head_. feed() gathers the head until its empty line, parseHead() splits it into
 * status and headers, and chooseFraming() decides how the body will end. feed() then returns, and
 * later calls pass body bytes through feedBody() and takeBody() to the sink. A failure goes
 * through fail(), after which feed() takes nothing more. The caller reports a closed connection
 * with endOfStream(), which settles whether the response was whole.
 */
#include "platform/net/response_parser.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace platform::net {
namespace {

constexpr std::size_t kMaxHead = 64 * 1024;      // status line and headers together
constexpr std::size_t kMaxChunkLine = 4 * 1024;  // a chunk-size line with its extensions
constexpr std::size_t kMaxTrailers = 64 * 1024;

// The size test comes first because std::equal would otherwise read past a shorter b. The casts
// matter too: std::tolower is undefined for negative char values.
bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A short, printable quote of what the server sent, for error texts.
std::string quote(std::string_view s) {
    std::string out = "\"";
    for (const char c : s.substr(0, 40)) out += std::isprint(static_cast<unsigned char>(c)) != 0 ? c : '?';
    return out + (s.size() > 40 ? "...\"" : "\"");
}

// The characters HTTP allows in a header name. A space is not among them, so "Name : x" is
// refused.
bool isTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Splits a comma-separated header value into trimmed, non-empty items.
std::vector<std::string_view> items(std::string_view value) {
    // The items are views into value, so they must not outlive the string behind it.
    std::vector<std::string_view> out;
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        const std::string_view item = trim(value.substr(0, comma));
        if (!item.empty()) out.push_back(item);
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return out;
}

std::optional<std::size_t> parseDecimal(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::size_t value = 0;
    for (const char c : s) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) return std::nullopt;
        // Checked before the multiplication, so value * 10 + 9 cannot wrap. It is slightly strict:
        // with a maximum of 255 the bound would be 24, refusing 250 although it fits.
        if (value > (std::numeric_limits<std::size_t>::max() - 9) / 10) return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

} // namespace

// Returns false so that callers can record the error and leave in one statement.
bool ResponseParser::fail(std::string error) {
    state_ = State::Failed;
    error_ = std::move(error);
    return false;
}

std::optional<std::string> ResponseParser::header(std::string_view name) const {
    for (const auto& [key, value] : headers_) {
        if (equalsNoCase(key, name)) return value;
    }
    return std::nullopt;
}

std::size_t ResponseParser::feed(const char* data, std::size_t size, const BodySink& sink) {
    std::size_t used = 0;
    while (state_ == State::Head && used < size) {
        const std::size_t before = head_.size();
        // A head longer than kMaxHead without an end has already failed, so before is at most
        // kMaxHead here and the subtraction cannot wrap.
        const std::size_t take = std::min(size - used, kMaxHead + 4 - before);
        head_.append(data + used, take);
        // The head ends at the first empty line; bare LF line ends are taken too.
        std::size_t end = std::string::npos;
        std::size_t terminator = 0;
        // Steps back up to three bytes because the empty line may be split between two calls, as
        // in "\n\r" followed by "\n". Starting there also avoids scanning the whole head again.
        for (std::size_t i = before >= 3 ? before - 3 : 0; i < head_.size(); ++i) {
            if (head_[i] != '\n') continue;
            if (i + 1 < head_.size() && head_[i + 1] == '\n') {
                end = i + 1;
                terminator = 1;
                break;
            }
            if (i + 2 < head_.size() && head_[i + 1] == '\r' && head_[i + 2] == '\n') {
                end = i + 1;
                terminator = 2;
                break;
            }
        }
        if (end == std::string::npos) {
            if (head_.size() > kMaxHead) fail("the response headers are larger than " + std::to_string(kMaxHead) + " bytes");
            used += take;
            continue;
        }
        // head_ includes bytes counted by earlier calls, so they are subtracted. For "HTTP/1.1 200
        // OK\r\n\r\n" with 10 bytes already held, end is 17 and terminator 2, so this call used 9.
        // Body bytes that were appended behind the head are cut off below and stay with the
        // caller.
        used += end + terminator - before;
        head_.resize(end);
        // After an interim response both calls succeed with state_ still Head, so the loop goes on
        // to the next head in the same piece.
        if (!parseHead() || !chooseFraming()) return used;
        if (state_ != State::Head) return used; // a final head: let the caller look at it
    }
    if (state_ == State::Body && used < size) used += feedBody(data + used, size - used, sink);
    return used;
}

// The lines are views into head_, which must stay unchanged until the end of this method. Names
// and values are copied into headers_, so chooseFraming() may clear head_ afterwards.
bool ResponseParser::parseHead() {
    headers_.clear();
    std::string_view text(head_);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    // "HTTP/1.1 200 OK": a version, a space, three digits, then an optional reason.
    const std::string_view statusLine = lines.empty() ? std::string_view{} : lines[0];
    const auto digit = [&](std::size_t i) {
        return i < statusLine.size() && std::isdigit(static_cast<unsigned char>(statusLine[i])) != 0;
    };
    // The length tests stand before the direct indexing, so a short line is refused without
    // reading past its end. "HTTP/1.1 200" passes without a reason, while "HTTP/1.1 2000" fails
    // because the thirteenth character is not a space.
    const bool wellFormed = statusLine.substr(0, 7) == "HTTP/1." && digit(7) && statusLine.size() >= 12 &&
                            statusLine[8] == ' ' && digit(9) && digit(10) && digit(11) &&
                            (statusLine.size() == 12 || statusLine[12] == ' ') && statusLine[9] >= '1' &&
                            statusLine[9] <= '5';
    if (!wellFormed) return fail("not an HTTP response: malformed status line " + quote(statusLine));
    status_ = (statusLine[9] - '0') * 100 + (statusLine[10] - '0') * 10 + (statusLine[11] - '0');

    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty()) return fail("malformed header line (a stray carriage return)");
        if (line.front() == ' ' || line.front() == '\t') { // an old-style folded continuation
            // A continuation needs a header before it to extend.
            if (headers_.empty()) return fail("malformed header line " + quote(line));
            headers_.back().second += " ";
            headers_.back().second += trim(line);
            continue;
        }
        // Only the first colon separates, so a value may contain more of them.
        const std::size_t colon = line.find(':');
        const std::string_view name = line.substr(0, colon);
        if (colon == std::string_view::npos || name.empty() || !std::all_of(name.begin(), name.end(), isTokenChar)) {
            return fail("malformed header line " + quote(line));
        }
        headers_.emplace_back(std::string(name), std::string(trim(line.substr(colon + 1))));
    }
    return true;
}

// The order of the cases is the rule: interim responses, then statuses without a body, then
// Transfer-Encoding, then Content-Length, then reading until close. When a transfer coding is
// present, Content-Length is ignored and contentLength_ stays empty.
bool ResponseParser::chooseFraming() {
    // feedBody() reuses head_ for chunk lines, and the next head after an interim response is
    // gathered there too, so it must start empty.
    head_.clear();
    if (status_ >= 100 && status_ < 200) {
        if (status_ == 101) return fail("the server switched protocols (HTTP 101)");
        status_ = 0; // an interim response: the real one follows
        headers_.clear();
        return true;
    }
    state_ = State::Body;
    if (status_ == 204 || status_ == 304) {
        framing_ = Framing::None;
        state_ = State::Done;
        return true;
    }
    std::vector<std::string> codings;
    std::vector<std::string_view> lengths;
    for (const auto& [key, value] : headers_) {
        if (equalsNoCase(key, "Transfer-Encoding")) {
            for (const auto item : items(value)) codings.push_back(lower(item));
        } else if (equalsNoCase(key, "Content-Length")) {
            for (const auto item : items(value)) lengths.push_back(item);
        }
    }
    if (!codings.empty()) {
        for (const auto& coding : codings) {
            if (coding != "chunked" && coding != "identity") return fail("unsupported transfer encoding \"" + coding + "\"");
        }
        // Chunked must come last; otherwise only the connection's end marks the body's end.
        framing_ = codings.back() == "chunked" ? Framing::Chunked : Framing::UntilClose;
        chunkStep_ = ChunkStep::Size;
        return true;
    }
    if (!lengths.empty()) {
        const auto first = parseDecimal(lengths.front());
        // Repeated lengths are accepted if they are equal as numbers: "42, 42" gives 42, "42, 43"
        // is refused. The first item is checked here as well, so first holds a value once the loop
        // is through.
        for (const auto item : lengths) {
            const auto value = parseDecimal(item);
            if (!value || value != first) return fail("invalid Content-Length " + quote(item));
        }
        contentLength_ = first;
        framing_ = Framing::Length;
        remaining_ = *first;
        // An empty body is finished now; waiting in Body would make a closing connection look like
        // a cut-off response.
        if (remaining_ == 0) state_ = State::Done;
        return true;
    }
    framing_ = Framing::UntilClose;
    return true;
}

// The sink never gets an empty piece. bodyBytes_ also counts a piece that the sink then refuses.
bool ResponseParser::takeBody(const char* data, std::size_t size, const BodySink& sink) {
    if (size == 0) return true;
    bodyBytes_ += size;
    if (!sink(data, size)) return fail("the body was refused");
    return true;
}

std::size_t ResponseParser::feedBody(const char* data, std::size_t size, const BodySink& sink) {
    switch (framing_) {
    case Framing::None: state_ = State::Done; return 0;
    // Stays in Body however much arrives; only endOfStream() can complete this framing.
    case Framing::UntilClose: takeBody(data, size, sink); return size;
    case Framing::Length: {
        const std::size_t n = std::min(size, remaining_);
        remaining_ -= n;
        // takeBody() is tested first so that a refusal of the last piece stays Failed and is not
        // overwritten with Done.
        if (takeBody(data, n, sink) && remaining_ == 0) state_ = State::Done;
        return n;
    }
    case Framing::Chunked: break;
    }

    // Chunked body: "4\r\nWiki\r\n0\r\n\r\n" reads size 4, passes on "Wiki", takes the empty line
    // after it, reads size 0 and moves to the trailers, where the next empty line gives Done.
    std::size_t used = 0;
    while (used < size && state_ == State::Body) {
        if (chunkStep_ == ChunkStep::Data) {
            // A zero chunk size never leads to Data, so remaining_ is at least 1 here and each
            // pass makes progress.
            const std::size_t n = std::min(size - used, remaining_);
            remaining_ -= n;
            if (!takeBody(data + used, n, sink)) return used + n;
            used += n;
            if (remaining_ == 0) chunkStep_ = ChunkStep::DataEnd;
            continue;
        }
        // The other steps read lines: the chunk size, the line end after the data, the trailers.
        const char c = data[used++];
        if (c != '\n') {
            // An unfinished line stays in head_ between calls, so a size line split over two
            // pieces is joined again.
            head_ += c;
            const std::size_t limit = chunkStep_ == ChunkStep::Trailer ? kMaxTrailers : kMaxChunkLine;
            if (head_.size() > limit) fail("malformed chunked body: a line is too long");
            continue;
        }
        std::string_view line = head_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (chunkStep_ == ChunkStep::DataEnd) {
            if (!line.empty()) {
                fail("malformed chunked body: data runs past its chunk size");
                return used;
            }
            chunkStep_ = ChunkStep::Size;
        } else if (chunkStep_ == ChunkStep::Size) {
            // Extensions after ';' are dropped: "1a;x=y" leaves "1a", which becomes 1 * 16 + 10 =
            // 26.
            const std::string_view digits = trim(line.substr(0, line.find(';')));
            std::size_t value = 0;
            if (digits.empty()) {
                fail("malformed chunked body: no chunk size");
                return used;
            }
            for (const char h : digits) {
                // Tested before each multiplication: with a 64-bit size_t, a value up to 2^56
                // grows to at most 2^60 + 15, so it cannot wrap.
                if (std::isxdigit(static_cast<unsigned char>(h)) == 0 || value > (std::size_t{1} << 56)) {
                    fail("malformed chunked body: bad chunk size " + quote(digits));
                    return used;
                }
                value = value * 16 + static_cast<std::size_t>(std::isdigit(static_cast<unsigned char>(h)) != 0
                                                                  ? h - '0'
                                                                  : std::tolower(static_cast<unsigned char>(h)) - 'a' + 10);
            }
            remaining_ = value;
            chunkStep_ = value == 0 ? ChunkStep::Trailer : ChunkStep::Data;
        } else if (line.empty()) { // the empty line after the trailers ends the body
            state_ = State::Done;
        }
        // The line is used up, and line pointed into head_, so this has to come last. Trailer
        // lines that are not empty are dropped here unread.
        head_.clear();
    }
    return used;
}

// Does nothing once the response is Done or Failed, so an earlier error text is kept. After an
// interim response head_ is empty again, so a close at that point counts as no answer.
void ResponseParser::endOfStream() {
    if (state_ == State::Head) {
        fail(head_.empty() ? "the server closed the connection without answering"
                           : "the connection closed in the middle of the response headers");
    } else if (state_ == State::Body) {
        if (framing_ == Framing::UntilClose) {
            state_ = State::Done;
        } else if (framing_ == Framing::Length) {
            // contentLength_ can be dereferenced because chooseFraming() sets it together with
            // Framing::Length.
            fail("the connection closed before the body was complete (" + std::to_string(bodyBytes_) + " of " +
                 std::to_string(*contentLength_) + " bytes)");
        } else {
            // Only Chunked gets here, since Framing::None goes straight to Done when it is chosen.
            // Even with all data delivered, a missing final chunk or closing empty line is an
            // error.
            fail("the connection closed before the body was complete (" + std::to_string(bodyBytes_) +
                 " bytes of a chunked body)");
        }
    }
}

} // namespace platform::net
