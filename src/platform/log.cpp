/*
 * Turns each message into one escaped line and hands it either to the installed sink or to
 * standard error, never to both. The verbose flag and the sink are shared by the whole program.
 */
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

std::string printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Compared as unsigned, so the bytes of UTF-8 letters (0x80 and up) pass through; as
        // negative chars they would be escaped.
        if (c >= 0x20 && c != 0x7f) {
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void write(Level level, std::string_view message) {
    // A sink receives debug lines written directly even when verbose is off; debug() drops its own
    // before they get here.
    if (level == Level::Debug && !g_verbose && !g_sink) return;
    const std::string line = printable(message);
    if (g_sink) {
        g_sink(level, line);
        return;
    }
    std::fprintf(stderr, "fortune-stride: %s: %s\n", prefix(level), line.c_str());
}

} // namespace platform::log
