#pragma once
// Opening a web page (a promoted game's store page) with whatever the desktop
// uses for links. An address is only handed on when it is an absolute http or
// https address with a host and without spaces, control characters or raw
// non-ASCII bytes; anything else is refused with one log line. The desktop
// opener starts `xdg-open` with the address as its only argument, so no shell
// ever reads it; the headless opener only writes the address down.
#include <string>
#include <string_view>
#include <sys/types.h>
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

/// A desktop session: starts `program` (xdg-open by default, looked up on PATH) with the address.
class DesktopUrlOpener final : public UrlOpener {
public:
    explicit DesktopUrlOpener(std::string program = "xdg-open");
    ~DesktopUrlOpener() override;
    DesktopUrlOpener(const DesktopUrlOpener&) = delete;
    DesktopUrlOpener& operator=(const DesktopUrlOpener&) = delete;

protected:
    bool launch(const std::string& url) override;

private:
    /// Collects the children that have ended, without waiting for the others.
    void reap();
    std::string program_;
    std::vector<pid_t> children_;
};

} // namespace platform
