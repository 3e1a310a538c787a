// The game in a real window under Xvfb (Mesa's software renderer): the test
// scene is drawn, a screenshot shows the known mesh, image and text where they
// belong, and a click on a drawn button reaches its listener.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/test_engine.h"
#include "window_run.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using testing_support::findXvfb;
using testing_support::gameBinary;
using testing_support::Pixels;
using testing_support::readFile;

::testing::AssertionResult near(SDL_Color c, int r, int g, int b, int tolerance = 40) {
    if (std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel is " << int(c.r) << "," << int(c.g) << "," << int(c.b) << ", wanted about "
                                         << r << "," << g << "," << b;
}

TEST(WindowSmoke, TestSceneShowsMeshImageAndTextAndAClickReachesTheButton) {
    const std::string xvfb = findXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it); windowed smoke test skipped";
    const std::string bin = gameBinary();
    ASSERT_TRUE(fs::exists(bin)) << "no game binary at " << bin;
    testing_support::XvfbServer server(xvfb);
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";

    testing_support::TempDir dir;
    const fs::path shot = fs::path(dir.path()) / "shot.png";
    const fs::path script = fs::path(dir.path()) / "script.json";
    std::ofstream(script) << R"([{"scene": "RenderCheck"}, {"frames": 20}, {"screenshot": ")" << shot.string()
                          << R"("}, {"click": "PlayButton"}, {"dump": "after"}])";
    const fs::path out = fs::path(dir.path()) / "out.txt", err = fs::path(dir.path()) / "err.txt";
    const int status = testing_support::runInWindow(server.display(), dir.path(), script.string());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(err);

    // The click went through the window's interface to the button's listener.
    EXPECT_NE(readFile(out).find("\"Clicks: 1\""), std::string::npos) << readFile(out);

    Pixels px(shot.string());
    ASSERT_NE(px.surface, nullptr) << "no screenshot: " << readFile(err);
    ASSERT_EQ(px.surface->w, 540);
    ASSERT_EQ(px.surface->h, 960);
    // The unlit red box the camera looks at fills the middle of the screen.
    EXPECT_TRUE(near(px.at(270, 480), 255, 0, 0, 10));
    // The magenta swatch: 100x100 pixels centred at (120, 580).
    EXPECT_TRUE(near(px.at(120, 580), 255, 0, 255, 10));
    EXPECT_TRUE(near(px.at(85, 545), 255, 0, 255, 10));
    // The Play button's orange face left of its label.
    EXPECT_TRUE(near(px.at(80, 870), 245, 153, 31));
    // The white title on its dark panel (x 20..520, y 20..110): glyphs and the panel between them.
    const int white = px.count(60, 35, 480, 95, [](SDL_Color c) { return c.r > 220 && c.g > 220 && c.b > 220; });
    const int dark = px.count(60, 35, 480, 95, [](SDL_Color c) { return c.r < 60 && c.g < 60 && c.b < 70; });
    EXPECT_GT(white, 1500);
    EXPECT_GT(dark, 5000);
    // The meter's fill covers 65% of its track: green on the left, dark track on the right.
    EXPECT_TRUE(near(px.at(100, 145), 64, 230, 77));
    EXPECT_TRUE(near(px.at(400, 145), 40, 45, 55));
}

TEST(WindowSmoke, WithoutADisplayTheGameSuggestsHeadless) {
    const std::string bin = gameBinary();
    ASSERT_TRUE(fs::exists(bin));
    testing_support::TempDir dir;
    const fs::path err = fs::path(dir.path()) / "err.txt";
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + bin + "' --data-dir '" +
                                dir.path() + "' > /dev/null 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(readFile(err).find("--headless"), std::string::npos) << readFile(err);
}

} // namespace
