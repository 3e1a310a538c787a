#pragma once
// Runs the real program in process, headless, on a script, as QA checks do,
// and collects what it printed: the dump lines and the log on standard error.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"

namespace testing_support {

struct ScriptRun {
    int code = 0;
    std::vector<nlohmann::json> dumps;
    std::string errors;
};

/// Writes the script into `dir` and plays it with the data folder in `dir`;
/// `prepare` may add steps to the app before it runs.
inline ScriptRun runScript(const std::string& dir, const std::string& scriptText,
                           const std::vector<std::string>& extraArgs = {},
                           const std::function<void(app::App&)>& prepare = {}) {
    const std::string path = dir + "/script.json";
    std::ofstream(path) << scriptText;
    std::vector<std::string> args{"--headless", "--data-dir", dir + "/data", "--script", path};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    app::ParseResult parsed = app::parseOptions(args);
    EXPECT_EQ(parsed.error, "");
    ScriptRun r;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    {
        app::App game(parsed.options);
        if (prepare) prepare(game);
        r.code = game.run();
    }
    std::istringstream out(::testing::internal::GetCapturedStdout());
    r.errors = ::testing::internal::GetCapturedStderr();
    for (std::string line; std::getline(out, line);) {
        if (!line.empty()) r.dumps.push_back(nlohmann::json::parse(line));
    }
    return r;
}

} // namespace testing_support
