// Nothing the player sees may change by accident: the game draws "HomeScreen",
// "LevelSelection" and "Game" at level 4 in a window under Xvfb (Mesa's
// software GL), from a fixed profile, clock and seed, and each screenshot must
// match its stored picture in tests/data/golden within a small tolerance per
// pixel. scripts/update-golden-pictures.sh stores new pictures on purpose.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/png_writer.h"
#include "support/test_engine.h"
#include "window_run.h"
#include "xvfb_server.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Pixels;
using testing_support::readFile;

// A channel may differ by this much (rounding in the rasteriser), and a few pixels by more (edges a hair away).
constexpr int kChannelTolerance = 24;
constexpr double kOutlierShare = 0.001;

struct Shot {
    const char* name;
    const char* steps; ///< script steps that bring the screen up
};

// Each screen from the same profile and clock; the character has walked a little in the level.
const Shot kShots[] = {
    {"home_screen", R"({"scene": "HomeScreen"}, {"frames": 30})"},
    {"level_selection", R"({"scene": "LevelSelection"}, {"frames": 30})"},
    {"game_level_4", R"({"scene": "Game"}, {"hold": true, "x": 0.5}, {"frames": 45}, {"hold": false})"},
};

fs::path goldenDir() { return fs::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "golden"; }

/// Where a failed comparison leaves the picture it got, to look at or to store.
fs::path failureDir() {
    const char* bin = std::getenv("FS_TEST_BIN_DIR");
    return fs::path(bin ? bin : ".") / "golden-failures";
}

/// How far a screenshot is from its stored picture; empty when it is close enough.
std::string compare(const Pixels& got, const Pixels& want, const fs::path& diffPath) {
    if (got.width() != want.width() || got.height() != want.height()) {
        return "size " + std::to_string(got.width()) + "x" + std::to_string(got.height()) + ", stored " +
               std::to_string(want.width()) + "x" + std::to_string(want.height());
    }
    int outliers = 0, worst = 0;
    std::vector<std::uint8_t> diff(static_cast<std::size_t>(got.width()) * static_cast<std::size_t>(got.height()) * 4, 255);
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            const SDL_Color a = got.at(x, y), b = want.at(x, y);
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            worst = std::max(worst, d);
            if (d > kChannelTolerance) ++outliers;
            std::uint8_t* px = &diff[(static_cast<std::size_t>(y) * static_cast<std::size_t>(got.width()) + static_cast<std::size_t>(x)) * 4];
            px[0] = px[1] = px[2] = static_cast<std::uint8_t>(255 - std::min(255, d * 4));
        }
    }
    const double share = static_cast<double>(outliers) / (static_cast<double>(got.width()) * got.height());
    if (share <= kOutlierShare) return {};
    std::string error;
    platform::sdl::writePng(diffPath.string(), got.width(), got.height(), diff.data(), error);
    return std::to_string(outliers) + " pixels differ by more than " + std::to_string(kChannelTolerance) + " (worst " +
           std::to_string(worst) + "); the differences are drawn in " + diffPath.string();
}

TEST(GoldenPictures, HomeLevelSelectionAndGameLookAsStored) {
    const std::string xvfb = testing_support::findXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it); golden pictures skipped";
    testing_support::XvfbServer server(xvfb);
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    testing_support::TempDir dir;
    const fs::path script = fs::path(dir.path()) / "script.json";
    {
        std::ofstream s(script);
        s << R"([{"prefs": {"Level": 4, "isPP": 1}}, {"clock": "2027-03-07T10:00:00"})";
        for (const Shot& shot : kShots) {
            s << ", " << shot.steps << R"(, {"screenshot": ")" << (fs::path(dir.path()) / shot.name).string() << R"(.png"})";
        }
        s << "]";
    }
    const int status = testing_support::runInWindow(server.display(), dir.path(), script.string(), "--seed 4");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(fs::path(dir.path()) / "err.txt");

    const bool update = std::getenv("FS_UPDATE_GOLDEN") != nullptr;
    for (const Shot& shot : kShots) {
        SCOPED_TRACE(shot.name);
        const fs::path got = fs::path(dir.path()) / (std::string(shot.name) + ".png");
        const fs::path stored = goldenDir() / (std::string(shot.name) + ".png");
        ASSERT_TRUE(fs::exists(got)) << readFile(fs::path(dir.path()) / "err.txt");
        if (update) {
            fs::create_directories(goldenDir());
            fs::copy_file(got, stored, fs::copy_options::overwrite_existing);
            continue;
        }
        ASSERT_TRUE(fs::exists(stored)) << "no stored picture " << stored << " (scripts/update-golden-pictures.sh makes them)";
        const Pixels a(got.string()), b(stored.string());
        ASSERT_NE(a.surface, nullptr);
        ASSERT_NE(b.surface, nullptr);
        fs::create_directories(failureDir());
        const std::string why = compare(a, b, failureDir() / (std::string(shot.name) + "-diff.png"));
        if (!why.empty()) fs::copy_file(got, failureDir() / (std::string(shot.name) + ".png"), fs::copy_options::overwrite_existing);
        EXPECT_EQ(why, "") << "the screen no longer looks as stored";
    }
}

} // namespace
