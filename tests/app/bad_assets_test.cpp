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

TEST(BadAssets, StopTheProgramAtStartWithExitOneAndSayWhichMemberAndWhy) {
    const char* bin = std::getenv("FS_TEST_BIN_DIR");
    if (!bin) GTEST_SKIP() << "FS_TEST_BIN_DIR is not set (ctest sets it)";
    testing_support::TempDir dir;
    const fs::path assets = fs::path(dir.path()) / "assets";
    fs::copy(content::findAssets(std::nullopt), assets, fs::copy_options::recursive);
    std::ofstream(assets / "palette.json") << R"({"colours": {"gold": [1, 0.8]}})";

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
        const std::string command = c.env + "SDL_VIDEODRIVER=dummy '" + std::string(bin) + "/fortune-stride' " + c.args +
                                    " --headless --data-dir '" + dir.path() + "/data' > /dev/null 2> '" + err.string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::ifstream in(err);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find((assets / "palette.json").string() + ": colours.gold: expected a colour"),
                  std::string::npos)
            << text.str();
        EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "data")) << "the profile was made before the check";
    }
}

} // namespace
