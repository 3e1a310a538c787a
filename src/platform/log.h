#pragma once
// One log for the whole program. Everything goes to standard error, so that a
// script's JSON dumps on standard output stay clean. Debug lines show only with
// --verbose. Tests can install a sink to read what was written. A line is
// always one line: control characters in it (from a server's reply, a file)
// are written as escapes, so nothing read from outside can forge or hide lines
// or steer the terminal.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace platform::log {

enum class Level { Debug, Info, Warn, Error };

using Sink = std::function<void(Level, std::string_view)>;

/// Shows debug lines too (the --verbose option).
void setVerbose(bool on);
bool verbose();
/// Replaces where lines go (nullptr restores standard error); returns the previous sink.
Sink setSink(Sink sink);
void write(Level level, std::string_view message);
/// `text` with its control characters escaped ("\n", "\x1b"); everything else as it is.
std::string printable(std::string_view text);

template <class... A> std::string concat(const A&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

template <class... A> void debug(const A&... parts) {
    if (verbose()) write(Level::Debug, concat(parts...));
}
template <class... A> void info(const A&... parts) { write(Level::Info, concat(parts...)); }
template <class... A> void warn(const A&... parts) { write(Level::Warn, concat(parts...)); }
template <class... A> void error(const A&... parts) { write(Level::Error, concat(parts...)); }

} // namespace platform::log
