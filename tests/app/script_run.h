#pragma once
// Runs the real program in process, headless, on a script, as QA checks do,
// and collects what it printed: the dump lines and the log on standard error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "support/test_engine.h"

namespace testing_support {

struct ScriptRun {
    int code = 0;
    std::vector<nlohmann::json> dumps;
    std::string errors;

    /// The dump of that label (a test failure, and an empty object, when there is none).
    const nlohmann::json& at(const std::string& label) const {
        for (const nlohmann::json& d : dumps) {
            if (d["label"] == label) return d;
        }
        static const nlohmann::json none = nlohmann::json::object();
        ADD_FAILURE() << "no dump \"" << label << "\"\n" << errors;
        return none;
    }
};

/// Reading a dump line as a check does.
namespace dumps {

/// The texts of every active object of a name, in hierarchy order.
inline std::vector<std::string> texts(const nlohmann::json& dump, const std::string& name) {
    std::vector<std::string> out;
    const nlohmann::json& objects = dump["objects"];
    if (!objects.contains(name)) return out;
    const nlohmann::json& o = objects[name];
    if (o.is_array()) {
        for (const nlohmann::json& entry : o) out.push_back(entry.value("text", ""));
    } else {
        out.push_back(o.value("text", ""));
    }
    return out;
}
/// The first one's text, or "<hidden>" when no object of that name is active.
inline std::string text(const nlohmann::json& dump, const std::string& name) {
    const auto all = texts(dump, name);
    return all.empty() ? "<hidden>" : all.front();
}
inline bool shown(const nlohmann::json& dump, const std::string& name) { return dump["objects"].contains(name); }
/// A stored int, or -999 when the key was never written.
inline int pref(const nlohmann::json& dump, const std::string& key) { return dump["prefs"].value(key, -999); }
inline bool logged(const nlohmann::json& dump, const std::string& event) {
    for (const nlohmann::json& e : dump["analytics"]) {
        if (e == event) return true;
    }
    return false;
}

} // namespace dumps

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

/// A run's dumps, found by label, and what checks read from one.
using Road = ScriptRun;
using namespace dumps;

/// Roads through the program that stay on this machine: the remote addresses
/// point at a closed local port, so nothing leaves it and a refused connection
/// ends at once (a lookup of a real host may keep the exit waiting); rewarded
/// test videos last 4 s.
class RoadTest : public ::testing::Test {
protected:
    RoadTest() {
        for (const char* key : {"FS_AD_SETTINGS_URL", "FS_HOUSE_ADS_URL", "FS_HOUSE_ADS_URL_2", "FS_CONNECTIVITY_URL"})
            setenv(key, "http://127.0.0.1:1/none", 1);
        setenv("FS_ADS_REWARDED_SECONDS", "4", 1);
    }
    ~RoadTest() override {
        for (const char* key : {"FS_AD_SETTINGS_URL", "FS_HOUSE_ADS_URL", "FS_HOUSE_ADS_URL_2", "FS_CONNECTIVITY_URL",
                                "FS_ADS_REWARDED_SECONDS"})
            unsetenv(key);
    }

    TempDir dir;
};

} // namespace testing_support
