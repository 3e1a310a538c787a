#pragma once
// The desktop's way of opening a checked address: `xdg-open` started with the
// address as its only argument, so no shell ever reads it.
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/url_opener.h"

namespace platform {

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
