// The profile in the program: scripted runs seed it with the prefs step, the
// dump shows it, the next run reads it back, and an unusable data folder stops
// the start-up with exit code 1 before any scene runs.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "app/app.h"
#include "support/test_engine.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Runs the program in this process on a JSON script and gathers what it leaves behind: exit code,
// dumps, error text and last scene. runScript() writes the script to a scratch file, redirects
// both output streams, plays the program, restores the streams and only then parses what was
// caught. The data folder is passed separately from the scratch folder, so a test can run twice on
// one profile or point the program at a path that cannot be used.
struct ScriptRun {
    int code = 0;
    std::vector<json> dumps;
    std::string errors;
    std::string scene; // the scene loaded when the run ended
};

// Runs the program headless on a script, in this process, catching its output.
ScriptRun runScript(const fs::path& dataDir, const json& script, const fs::path& scratch) {
    const fs::path scriptFile = scratch / "script.json";
    std::ofstream(scriptFile) << script.dump();
    app::Options options;
    options.headless = true;
    options.dataDir = dataDir.string();
    options.script = scriptFile.string();

    ScriptRun run;
    std::ostringstream out;
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    const fs::path errFile = scratch / "stderr.txt";
    // Flushes text still buffered for the real stderr, which would otherwise end up in the capture
    // file.
    std::fflush(stderr);
    // Swapping descriptor 2 itself catches C stdio and C++ streams alike; the duplicate is the
    // only way back to the original.
    const int oldErr = dup(2);
    std::FILE* err = std::fopen(errFile.c_str(), "w");
    dup2(fileno(err), 2);
    {
        // The inner scope destroys the program while output is still redirected, so anything its
        // destructor prints is caught too. The scene has to be read before that.
        app::App program(options);
        run.code = program.run();
        run.scene = program.engine().activeScene();
    }
    // Must come before dup2, or buffered error text would go to the real stderr instead of the
    // file.
    std::fflush(stderr);
    dup2(oldErr, 2);
    close(oldErr);
    std::fclose(err);
    // cout must get its old buffer back before out is destroyed at the end of the function.
    std::cout.rdbuf(oldOut);

    std::ifstream errIn(errFile);
    run.errors.assign(std::istreambuf_iterator<char>(errIn), {});
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        // Each non-empty line of standard output has to be a whole JSON document; json::parse
        // throws on anything else.
        if (!line.empty()) run.dumps.push_back(json::parse(line));
    }
    return run;
}

} // namespace

TEST(StoreModule, AScriptSeedsTheProfileAndTheNextRunReadsItBack) {
    testing_support::TempDir tmp;
    const fs::path data = fs::path(tmp.path()) / "data";

    const ScriptRun first = runScript(data,
                                json::parse(R"([{"prefs": {"Level": 4, "coins": 1500, "weight": 0.1, "name": "Ada",
                                                           "levelStars0": -2, "ratio": 3.0}},
                                                {"dump": "seeded"}])"),
                                tmp.path());
    ASSERT_EQ(first.code, 0) << first.errors;
    ASSERT_EQ(first.dumps.size(), 1u);
    const json expected = json::parse(
        R"({"Level": 4, "coins": 1500, "levelStars0": -2, "name": "Ada", "ratio": 3.0, "weight": 0.1})");
    EXPECT_EQ(first.dumps[0]["prefs"], expected);
    EXPECT_TRUE(fs::exists(data / "profile.db"));

    // A second program object on the same folder, with no prefs step, so the values have to come
    // from what the first run stored.
    const ScriptRun second = runScript(data, json::parse(R"([{"dump": "restarted"}])"), tmp.path());
    ASSERT_EQ(second.code, 0) << second.errors;
    // nlohmann::json compares 3 and 3.0 as equal, so this check alone would miss a changed number
    // type.
    EXPECT_EQ(second.dumps.at(0)["prefs"], expected);
    // Types survive too: an integer stays an integer, a float a float.
    EXPECT_TRUE(second.dumps[0]["prefs"]["ratio"].is_number_float());
    EXPECT_TRUE(second.dumps[0]["prefs"]["coins"].is_number_integer());
}

TEST(StoreModule, APrefsStepWithAValueTheStoreCannotHoldIsRejectedBeforeTheRun) {
    testing_support::TempDir tmp;
    const fs::path data = fs::path(tmp.path()) / "data";
    // The two large numbers lie one step outside int32 on either side, and the last entry is not
    // an object at all.
    for (const char* bad : {R"({"a": true})", R"({"a": null})", R"({"a": [1]})", R"({"a": 2147483648})",
                            R"({"a": -2147483649})", R"([1, 2])"}) {
        SCOPED_TRACE(bad);
        // The nested braces build a script with a single step, {"prefs": ...}, which the error
        // must name as step 0.
        const ScriptRun run = runScript(data, json::array({{{"prefs", json::parse(bad)}}}), tmp.path());
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.errors.find("step 0"), std::string::npos) << run.errors;
    }
}

TEST(StoreModule, AnUnusableDataFolderStopsTheStartWithItsName) {
    testing_support::TempDir tmp;
    const fs::path file = fs::path(tmp.path()) / "not-a-folder";
    std::ofstream(file) << "x";
    // A path below a regular file can never be created as a folder, whatever the user's
    // permissions.
    const fs::path blocked = file / "fortune-stride";

    const ScriptRun run = runScript(blocked, json::parse(R"([{"dump": "never"}])"), tmp.path());
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.errors.find(blocked.string()), std::string::npos) << run.errors;
    EXPECT_TRUE(run.dumps.empty());
    EXPECT_EQ(run.scene, "") << "no scene ran";
}
