/*
 * Decides whether a web address may be opened, then passes it on and keeps a record. open() runs
 * the check first and the subclass's launch() second, and adds the address to opened_ only when
 * both succeed.
 */
#include "platform/url_opener.h"

#include <algorithm>
#include <cctype>

#include "platform/log.h"

namespace platform {
namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

} // namespace

bool isOpenableUrl(std::string_view url) {
    std::size_t rest = 0;
    if (startsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (startsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    // Visible ASCII only: a space, a line break or a raw byte has no place in an address.
    if (!std::all_of(url.begin(), url.end(), [](char c) { return c > 0x20 && c < 0x7f; })) return false;
    std::string_view authority = url.substr(rest);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // What precedes the last '@' is user details, not host: "u@h:80" leaves "h:80", and the port
    // goes below.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    // Colons inside a bracketed IPv6 address do not start a port, so the host runs to the ']'.
    if (!host.empty() && host.front() == '[') {
        host = host.substr(0, host.find(']') == std::string_view::npos ? 0 : host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    // ":80" or "u@" leaves nothing here and is refused.
    return !host.empty() && host != "[]";
}

bool UrlOpener::open(const std::string& url) {
    if (!isOpenableUrl(url)) {
        log::warn("not opening \"", url, "\": only http and https addresses are opened");
        return false;
    }
    if (!launch(url)) return false;
    opened_.push_back(url);
    return true;
}

} // namespace platform
