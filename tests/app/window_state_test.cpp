// The remembered window: what is written reads back, and a file that is not
// ours (or out of range) is ignored rather than opening a window nobody sees.
#include "app/window_state.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/test_engine.h"

namespace {

TEST(WindowStateTest, APlacementReadsBackAndABadFileIsIgnored) {
    testing_support::TempDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path()) / "window.json";
    EXPECT_FALSE(app::readWindowPlacement(file)); // none yet

    app::writeWindowPlacement(file, {120, -40, 800, 600, true});
    const auto back = app::readWindowPlacement(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, 120);
    EXPECT_EQ(back->y, -40);
    EXPECT_EQ(back->width, 800);
    EXPECT_EQ(back->height, 600);
    EXPECT_TRUE(back->fullscreen);

    const char* bad[] = {
        "not json",
        "[1, 2]",
        R"({"x": 0, "y": 0, "width": 800, "height": 600})",                           // no fullscreen
        R"({"x": 0, "y": 0, "width": 10, "height": 600, "fullscreen": false})",       // too small
        R"({"x": 0, "y": 0, "width": 800, "height": 1e9, "fullscreen": false})",      // not a whole number
        R"({"x": 99999999999, "y": 0, "width": 800, "height": 600, "fullscreen": 0})", // out of range
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        std::ofstream(file, std::ios::trunc) << text;
        EXPECT_FALSE(app::readWindowPlacement(file));
    }
}

} // namespace
