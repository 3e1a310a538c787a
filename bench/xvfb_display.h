#pragma once
// The X server a windowed benchmark draws in: the display it was started
// with, or else an Xvfb of its own (the one the windowed tests start), stopped
// at exit.
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl/xvfb_server.h"

namespace bench {

struct Display {
    std::unique_ptr<testing_support::XvfbServer> xvfb;
    Display() {
        if (std::getenv("DISPLAY")) return;
        const std::string binary = testing_support::findXvfb();
        if (binary.empty()) return;
        xvfb = std::make_unique<testing_support::XvfbServer>(binary);
        if (!xvfb->display().empty()) setenv("DISPLAY", xvfb->display().c_str(), 1);
    }
};

inline Display& display() {
    static Display d;
    return d;
}

} // namespace bench
