/*
 * Splits an absolute http or https address into the fields of a Url and works out where a
 * redirect's reference leads. parseUrl fills the Url from left to right (scheme, host, port,
 * target) and stops at the first part it refuses, with the reason in error. resolveReference
 * returns plain text without validating it, so its result has to go through parseUrl before a
 * request is made from it; percent-encoding happens there too. The functions share no state.
 */
#include "platform/net/url.h"

#include <cctype>
#include <vector>

namespace platform::net {
namespace {

bool isSchemeStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}
bool isHostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_'; }

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The scheme of `s` when it starts with one ("https:"), else empty.
std::string_view schemeOf(std::string_view s) {
    if (s.empty() || !isSchemeStart(s[0])) return {};
    std::size_t i = 1;
    while (i < s.size() && isSchemeChar(s[i])) ++i;
    return i < s.size() && s[i] == ':' ? s.substr(0, i) : std::string_view{};
}

// Servers do send Locations with spaces or raw UTF-8; a request line must not carry them as they are.
std::string encodeTarget(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        // '%' counts as plain, so escapes already present stay as they are instead of being
        // encoded twice.
        const bool plain = c > 0x20 && c < 0x7f && c != '"' && c != '<' && c != '>' && c != '\\' && c != '^' &&
                           c != '`' && c != '{' && c != '|' && c != '}';
        if (plain) {
            out += ch;
        } else {
            // A space (0x20) becomes "%20": the high four bits are 2, the low four 0.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Drops "." and ".." segments from an absolute path, as a browser does.
std::string removeDotSegments(std::string_view path) {
    std::vector<std::string_view> kept;
    bool trailingSlash = false;
    std::size_t start = 1; // past the leading '/'
    // The "<=" lets an empty last segment through: "/a/" yields "a" and "", which keep the closing
    // slash when joined again.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        const bool last = end == path.size();
        if (segment == "..") {
            // A ".." with nothing left to remove is dropped, so "/../a" becomes "/a".
            if (!kept.empty()) kept.pop_back();
            // A dot segment at the end stands for a directory: "/a/b/.." becomes "/a/", not "/a".
            trailingSlash = last;
        } else if (segment == ".") {
            trailingSlash = last;
        } else {
            kept.push_back(segment);
            trailingSlash = false;
        }
        start = end + 1;
    }
    std::string out;
    for (const auto& segment : kept) {
        out += '/';
        out += segment;
    }
    if (trailingSlash || out.empty()) out += '/';
    return out;
}

} // namespace

std::string Url::authority() const {
    // In a host that parseUrl accepted, a colon can only come from an IPv6 address. Host "::1"
    // with port 8080 gives "[::1]:8080".
    std::string out = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (!defaultPort()) out += ":" + std::to_string(port);
    return out;
}

std::string Url::text() const { return scheme + "://" + authority() + target; }

std::optional<Url> parseUrl(std::string_view address, std::string& error) {
    for (const char c : address) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            error = "the address holds control characters";
            return std::nullopt;
        }
    }
    Url url;
    const std::string_view scheme = schemeOf(address);
    if (scheme.empty() || address.substr(scheme.size(), 3) != "://") {
        error = "not an absolute address: " + std::string(address);
        return std::nullopt;
    }
    url.scheme = lower(scheme);
    if (url.scheme != "http" && url.scheme != "https") {
        error = "unsupported protocol \"" + url.scheme + "\" (only http and https)";
        return std::nullopt;
    }
    std::string_view rest = address.substr(scheme.size() + 3);
    const std::size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    // substr throws when its start is npos, so an address that ends with its authority is handled
    // apart.
    rest = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);

    if (authority.find('@') != std::string_view::npos) {
        error = "addresses with a user name are not supported";
        return std::nullopt;
    }
    std::string_view port;
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            error = "unclosed '[' in the address";
            return std::nullopt;
        }
        url.host = lower(authority.substr(1, close - 1));
        for (const char c : url.host) {
            if (std::isxdigit(static_cast<unsigned char>(c)) == 0 && c != ':' && c != '.') {
                error = "not an IPv6 address: " + url.host;
                return std::nullopt;
            }
        }
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && after[0] != ':') {
            error = "unexpected text after the IPv6 address";
            return std::nullopt;
        }
        if (!after.empty()) port = after.substr(1);
    } else {
        // An IPv6 address without brackets fails below: "::1" is cut at its last colon, and the
        // ":" left as host is not a host character.
        const std::size_t colon = authority.rfind(':');
        url.host = lower(authority.substr(0, colon));
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
        for (const char c : url.host) {
            if (!isHostChar(c)) {
                error = "not a host name: " + url.host;
                return std::nullopt;
            }
        }
    }
    if (url.host.empty()) {
        error = "the address names no host";
        return std::nullopt;
    }
    url.port = url.https() ? 443 : 80;
    // An empty port, as in "host:", keeps the scheme's default.
    if (!port.empty()) {
        int value = 0;
        for (const char c : port) {
            // Testing value before the next digit keeps the multiplication from overflowing:
            // "99999999" reaches 99999, and the sixth digit ends the loop with -1.
            if (std::isdigit(static_cast<unsigned char>(c)) == 0 || value > 65535) {
                value = -1;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) {
            error = "bad port in the address: " + std::string(port);
            return std::nullopt;
        }
        url.port = value;
    }
    rest = rest.substr(0, rest.find('#')); // fragments never go to the server
    url.target = encodeTarget(rest);
    if (url.target.empty() || url.target[0] != '/') url.target.insert(0, "/");
    return url;
}

std::string resolveReference(const Url& base, std::string_view reference) {
    reference = reference.substr(0, reference.find('#'));
    // Any scheme passes here, even "mailto:x"; parseUrl is what turns it down.
    if (!schemeOf(reference).empty()) return std::string(reference);
    if (reference.substr(0, 2) == "//") return base.scheme + ":" + std::string(reference);

    const std::string origin = base.scheme + "://" + base.authority();
    const std::size_t baseQuery = base.target.find('?');
    const std::string_view basePath = std::string_view(base.target).substr(0, baseQuery);
    if (reference.empty()) return origin + base.target;
    if (reference[0] == '?') return origin + std::string(basePath) + std::string(reference);

    const std::size_t query = reference.find('?');
    const std::string_view path = reference.substr(0, query);
    const std::string_view tail = query == std::string_view::npos ? std::string_view{} : reference.substr(query);
    std::string merged;
    // path has at least one character here, because an empty reference and one starting with '?'
    // have already returned.
    if (path[0] == '/') {
        merged = path;
    } else {
        // The last segment of the base gives way: "/a/b" and "c" make "/a/c".
        merged = std::string(basePath.substr(0, basePath.rfind('/') + 1)) + std::string(path);
    }
    // The query is added after the clean-up, so dots and slashes inside it are left alone.
    return origin + removeDotSegments(merged) + std::string(tail);
}

} // namespace platform::net
