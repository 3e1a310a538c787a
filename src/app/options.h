#pragma once
// The command line of fortune-stride.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool verbose = false;
    std::optional<std::string> dataDir;
    std::optional<std::string> assetsDir; ///< where the art and layouts are read from
    std::optional<std::string> script;
    std::optional<std::uint64_t> seed;
    std::optional<int> openedFromNotification; ///< start as opened from this shown reminder
    bool deliverReminders = false;             ///< only deliver the due reminders, then exit
    int windowWidth = 540;
    int windowHeight = 960;
    bool windowSizeGiven = false; ///< --window was on the command line (it wins over the remembered size)
};

struct ParseResult {
    Options options;
    std::string error; ///< empty when the line was understood
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();

} // namespace app
