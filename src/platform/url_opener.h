#pragma once
// Opening a web page (a promoted game's store page) with whatever the desktop
// uses for links. An address is only handed on when it is an absolute http or
// https address with a host and without spaces, control characters or raw
// non-ASCII bytes; anything else is refused with one log line. The headless
// opener only writes the address down; the desktop one is in platform/url.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// True for an address the openers hand on (see above).
bool isOpenableUrl(std::string_view url);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    /// Hands url to the desktop, or refuses it with one log line; true when it was handed on.
    bool open(const std::string& url);
    /// Every address handed on so far, in order.
    const std::vector<std::string>& opened() const { return opened_; }

protected:
    /// Hands a checked address on; false (after a log line) when that failed.
    virtual bool launch(const std::string& url) = 0;

private:
    std::vector<std::string> opened_;
};

/// Headless runs and tests: opens nothing, only records.
class RecordingUrlOpener final : public UrlOpener {
protected:
    bool launch(const std::string&) override { return true; }
};

} // namespace platform
