#include "platform/log.h"

#include <cstdio>

namespace platform::log {
namespace {
bool g_verbose = false;
Sink g_sink;

const char* prefix(Level level) {
    switch (level) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warn: return "warning";
    case Level::Error: return "error";
    }
    return "";
}
} // namespace

void setVerbose(bool on) { g_verbose = on; }
bool verbose() { return g_verbose; }

Sink setSink(Sink sink) {
    Sink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

void write(Level level, std::string_view message) {
    if (level == Level::Debug && !g_verbose && !g_sink) return;
    if (g_sink) {
        g_sink(level, message);
        return;
    }
    std::fprintf(stderr, "fortune-stride: %s: %.*s\n", prefix(level), static_cast<int>(message.size()),
                 message.data());
}

} // namespace platform::log
