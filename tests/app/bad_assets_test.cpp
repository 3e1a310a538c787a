// The real program refuses to start on a bad asset file: exit 1 and one line
// naming the file, the member and why, before any window or profile is made.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/content/content.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;

/// Runs a shell command line that starts the program, its standard error sent to `err`; the exit status and
/// what it wrote there.
struct Ran {
    int status;
    std::string err;
};
Ran runProgram(const std::string& commandLine, const fs::path& err) {
    const int status = std::system((commandLine + " > /dev/null 2> '" + err.string() + "'").c_str());
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    return {status, text.str()};
}

TEST(BadAssets, StopTheProgramAtStartWithExitOneAndSayWhichMemberAndWhy) {
    const char* bin = std::getenv("FS_TEST_BIN_DIR");
    if (!bin) GTEST_SKIP() << "FS_TEST_BIN_DIR is not set (ctest sets it)";
    testing_support::TempDir dir;
    const fs::path assets = fs::path(dir.path()) / "assets";
    fs::copy(content::findAssets(std::nullopt), assets, fs::copy_options::recursive);
    std::ofstream(assets / "palette.json") << R"({"colours": {"gold": [1, 0.8]}})";
    // Should the assets be taken, the game plays one frame and ends instead of running on.
    const fs::path script = fs::path(dir.path()) / "script.json";
    std::ofstream(script) << R"([{"frames": 1}])";

    struct Case {
        const char* how;
        std::string args, env;
    };
    const Case cases[] = {
        {"--assets", "--assets '" + assets.string() + "'", ""},
        {"FS_ASSETS_DIR", "", "FS_ASSETS_DIR='" + assets.string() + "' "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const fs::path err = fs::path(dir.path()) / "err.txt";
        const Ran ran = runProgram(c.env + "SDL_VIDEODRIVER=dummy '" + std::string(bin) + "/fortune-stride' " +
                                       c.args + " --headless --script '" + script.string() + "' --data-dir '" +
                                       dir.path() + "/data'",
                                   err);
        ASSERT_TRUE(WIFEXITED(ran.status));
        EXPECT_EQ(WEXITSTATUS(ran.status), 1);
        EXPECT_NE(ran.err.find((assets / "palette.json").string() + ": colours.gold: expected a colour"),
                  std::string::npos)
            << ran.err;
        EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "data")) << "the profile was made before the check";
    }
}

TEST(BadAssets, AnInstalledProgramReadsTheAssetsInstalledBesideIt) {
    const char* bin = std::getenv("FS_TEST_BIN_DIR");
    if (!bin) GTEST_SKIP() << "FS_TEST_BIN_DIR is not set (ctest sets it)";
    // An installed tree as `cmake --install` lays it out, its assets spoilt so that reading them shows.
    testing_support::TempDir prefix;
    const fs::path root(prefix.path()), program = root / "bin" / "fortune-stride";
    const fs::path assets = root / "share" / "fortune-stride" / "assets";
    fs::create_directories(program.parent_path());
    fs::create_directories(assets.parent_path());
    std::error_code linked;
    fs::create_hard_link(fs::path(bin) / "fortune-stride", program, linked);
    if (linked) fs::copy_file(fs::path(bin) / "fortune-stride", program);
    fs::copy(content::findAssets(std::nullopt), assets, fs::copy_options::recursive);
    std::ofstream(assets / "items.json") << "not json";
    const fs::path script = root / "script.json";
    std::ofstream(script) << R"([{"frames": 1}])";

    const fs::path err = root / "err.txt";
    const Ran ran = runProgram("env -u FS_ASSETS_DIR SDL_VIDEODRIVER=dummy '" + program.string() +
                                   "' --headless --script '" + script.string() + "' --data-dir '" +
                                   (root / "data").string() + "'",
                               err);
    ASSERT_TRUE(WIFEXITED(ran.status));
    EXPECT_EQ(WEXITSTATUS(ran.status), 1);
    EXPECT_NE(ran.err.find((assets / "items.json").string() + ": not JSON"), std::string::npos) << ran.err;
}

} // namespace
