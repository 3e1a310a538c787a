#pragma once
// The parts of an http or https address that a GET needs, and the rule that
// turns a redirect's Location (absolute or relative) into the next address.
// Anything else (other schemes, user names, control characters) is refused,
// so an address from a downloaded list can never smuggle a header into a request.
#include <optional>
#include <string>
#include <string_view>

namespace platform::net {

struct Url {
    std::string scheme; ///< "http" or "https"
    std::string host;   ///< a name or an address; IPv6 addresses without brackets
    int port = 0;       ///< always set, the scheme's default when the address names none
    std::string target; ///< path and query, starting with '/', percent-encoded where needed

    bool https() const { return scheme == "https"; }
    bool defaultPort() const { return port == (https() ? 443 : 80); }
    /// The Host header's value: the host (bracketed when IPv6), with the port when not the default.
    std::string authority() const;
    /// The whole address again, for logs and for resolving relative references.
    std::string text() const;
};

/// Parses an absolute http or https address; nothing with `error` saying why not.
std::optional<Url> parseUrl(std::string_view address, std::string& error);
/// The address that `reference` (a Location header value) points to, seen from `base`.
std::string resolveReference(const Url& base, std::string_view reference);

} // namespace platform::net
