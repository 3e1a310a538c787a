// Every screen keeps its portrait layout whole in a window of any shape: no
// visible interface element leaves the window, and no two buttons overlap.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/app.h"
#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/flow/scroll_area.h"
#include "script_run.h"
#include "support/test_engine.h"

namespace {

using engine::GameObject;
using engine::UiRect;

// Opens each listed screen at four window sizes and measures the live interface elements there.
// The test builds one script per size that loads a screen, waits half a second and runs a check
// step, which the test itself adds to the program. That step calls layoutFaults on the running
// engine, which uses the helpers here to leave out scrolled content, compare rectangles and word
// each fault. Faults from a whole run gather in one vector that the test owns, so a single failure
// lists all of them for that size.
bool insideScrollArea(const GameObject& o) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p->get<LevelSelection::ScrollArea>()) return true;
    return false;
}

bool isAncestor(const GameObject& a, const GameObject& b) {
    for (const GameObject* p = b.parent(); p; p = p->parent())
        if (p == &a) return true;
    return false;
}

std::string describe(const GameObject& o, const UiRect& r) {
    std::string path = o.name();
    for (const GameObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    const auto* img = o.get<engine::Image>();
    return path + (img ? " (" + img->sprite + ")" : std::string()) + " at " + std::to_string(int(r.x)) + "," +
           std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) + "x" + std::to_string(int(r.height));
}

// Two rectangles overlap when they intrude on each other by more than slack on both axes, so
// touching edges pass. With slack 2, a box spanning 0 to 100 and one starting at 98 do not overlap
// (98 + 2 < 100 is false), while one starting at 97 does, if they also meet vertically.
bool overlap(const UiRect& a, const UiRect& b, float slack) {
    return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height &&
           b.y + slack < a.y + a.height;
}

/// What is wrong with the screen on show now, one line a fault.
std::vector<std::string> layoutFaults(engine::Engine& e) {
    const float w = static_cast<float>(e.input().screenWidth()), h = static_cast<float>(e.input().screenHeight());
    std::vector<std::string> faults;
    std::vector<std::pair<GameObject*, UiRect>> buttons;
    e.forEachActive([&](GameObject& o) {
        const auto* rt = o.get<engine::RectTransform>();
        // Scrolled content may lie beyond the window by design, and elements marked coversScreen
        // are meant to reach its edges, so neither is measured.
        if (!rt || !engine::ui::onScreen(o) || insideScrollArea(o) || rt->coversScreen) return;
        const auto* img = o.get<engine::Image>();
        if (!img && !o.get<engine::TextLabel>()) return;
        if (img && img->sprite == "SoftDot") return; // a glow fades out before its edge, so it may bleed out
        const UiRect r = rt->screenRect();
        if (r.width <= 0 || r.height <= 0) return;
        const float slack = 2.0f;
        // Two units of tolerance on each side: in a window 540 wide, a right edge at 542 passes
        // and one at 543 is a fault.
        if (r.x < -slack || r.y < -slack || r.x + r.width > w + slack || r.y + r.height > h + slack)
            faults.push_back(describe(o, r) + " leaves the window");
        // Only buttons that can be pressed are compared with each other; a disabled one may lie
        // under another.
        if (auto* b = o.get<engine::Button>(); b && b->interactable) buttons.push_back({&o, r});
    });
    for (std::size_t i = 0; i < buttons.size(); ++i)
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            auto [a, ra] = buttons[i];
            auto [b, rb] = buttons[j];
            // A button nested inside another covers part of it on purpose, so such a pair is no
            // fault.
            if (isAncestor(*a, *b) || isAncestor(*b, *a)) continue;
            if (overlap(ra, rb, 2.0f)) faults.push_back(a->name() + " overlaps " + b->name());
        }
    return faults;
}

TEST(LayoutTest, EveryScreenFitsEveryWindowShape) {
    const char* sizes[] = {"540x960", "1080x1920", "800x600", "1920x1080"};
    const char* screens[] = {"Splash", "HomeScreen", "pp", "LevelSelection", "Game", "Spin", "DailyReward",
                             "SkinSelection", "RewardedVideo"};
    for (const char* size : sizes) {
        SCOPED_TRACE(size);
        // A new folder for each size keeps stored preferences of one run out of the next.
        testing_support::TempDir dir;
        nlohmann::json script = nlohmann::json::array({{{"prefs", {{"isPP", 1}, {"Level", 3}}}}});
        for (const char* s : screens) {
            script.push_back({{"scene", s}});
            script.push_back({{"wait", 0.5}});
            script.push_back({{"check", s}});
        }
        std::vector<std::string> faults;
        // The step writes into faults by reference, which works because runScript returns only
        // after the program has ended, while the vector is still alive.
        const auto r = testing_support::runScript(dir.path(), script.dump(), {"--window", size}, [&](app::App& game) {
            game.scriptSteps().add("check", {[](const nlohmann::json&) { return std::string(); },
                                             [&faults](const nlohmann::json& st, app::ScriptContext& ctx) {
                                                 for (const std::string& f : layoutFaults(ctx.engine()))
                                                     faults.push_back(st["check"].get<std::string>() + ": " + f);
                                             }});
        });
        ASSERT_EQ(r.code, 0) << r.errors;
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    }
}

} // namespace
