// The level grid, built by the real scene code over a real profile.
#include "game/flow/level_selection.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/flow/level_selection_item.h"
#include "game/flow/level_selection_page.h"
#include "game/flow/scroll_area.h"
#include "game/scenes/scenes.h"
#include "game/scenes/sprite_art.h"
#include "flow_fixture.h"

namespace {

// Builds the level selection scene from stored preferences and checks what the player gets: item
// states, stars, clicks, layout and scrolling. Tests that depend on progress write it to the store
// before openGrid, so that the grid is built from it. Items are then reached by position under the
// Page object and their six children by index, so the tests rely on the child order of an item. A
// State is not stored anywhere; stateOf derives it from which children are active.
enum class State { Cleared, Current, Locked };

class LevelGridTest : public FlowTest {
protected:
    void openGrid() { open("LevelSelection", scenes::buildLevelSelection); }

    // Looked up on each call instead of being kept, so that a test which opens the grid several
    // times reaches the items of the scene now open.
    engine::GameObject& container() { return *find("Page"); }
    engine::GameObject& item(int index) { return *container().child(static_cast<std::size_t>(index)); }
    static bool on(engine::GameObject& item, int child) { return item.child(static_cast<std::size_t>(child))->activeSelf(); }

    // Compares the active flags of all six children with exact patterns: 0, 3 and 5 on for
    // Cleared, 1 and 3 for Current, 2 and 4 for Locked. A half-switched item therefore cannot
    // pass. A mismatch with all three records a failure under the item's name and still returns
    // Locked, so the caller's loop carries on.
    State stateOf(engine::GameObject& it) {
        if (on(it, 0) && !on(it, 1) && !on(it, 2) && !on(it, 4) && on(it, 3) && on(it, 5)) return State::Cleared;
        if (!on(it, 0) && on(it, 1) && !on(it, 2) && !on(it, 4) && on(it, 3) && !on(it, 5)) return State::Current;
        EXPECT_TRUE(!on(it, 0) && !on(it, 1) && on(it, 2) && on(it, 4) && !on(it, 3) && !on(it, 5)) << it.name();
        return State::Locked;
    }
    static std::size_t runtimeListeners(engine::GameObject& it, int child) {
        return it.child(static_cast<std::size_t>(child))->get<engine::Button>()->onClick.listenerCount();
    }
    static engine::TextLabel& label(engine::GameObject& it) { return *it.child(3)->get<engine::TextLabel>(); }
};

TEST_F(LevelGridTest, ClearedCurrentAndLockedLevelsFollowTheStoredLevelAndTheGridGrowsPast16) {
    struct Case {
        std::int32_t level; // -1: a fresh profile
        int items;
    };
    // Up to level 16 the grid has 17 items, and level 16 makes the last of them current. Beyond
    // that it holds two more items than the stored level: 17 gives 19 and 20 gives 22.
    for (const Case c : {Case{-1, 17}, Case{3, 17}, Case{16, 17}, Case{17, 19}, Case{20, 22}}) {
        SCOPED_TRACE(c.level);
        // The fresh-profile case writes nothing, so it has to come first: the later cases leave
        // their Level in the store.
        if (c.level >= 0) store->setInt("Level", c.level);
        const int current = c.level < 0 ? 0 : c.level;
        openGrid();
        // Stops the test on a wrong count, because the loop below reaches children by index up to
        // c.items.
        ASSERT_EQ(static_cast<int>(container().childCount()), c.items);
        for (int n = 0; n < c.items; ++n) {
            SCOPED_TRACE(n);
            engine::GameObject& it = item(n);
            EXPECT_EQ(it.name(), "Level" + std::to_string(n + 1));
            // Level is the zero-based index of the current item. With 3 stored, items 0 to 2 are
            // cleared, item 3 is current and items 4 to 16 are locked.
            const State expected = n < current ? State::Cleared : n == current ? State::Current : State::Locked;
            EXPECT_EQ(stateOf(it), expected);
            // Only the button of the state in force is wired. A locked item expects zero on both
            // buttons, so there is nothing a press could start.
            EXPECT_EQ(runtimeListeners(it, 0), expected == State::Cleared ? 1u : 0u);
            EXPECT_EQ(runtimeListeners(it, 1), expected == State::Current ? 1u : 0u);
            if (expected != State::Locked) EXPECT_EQ(label(it).text, std::to_string(n + 1));
        }
        EXPECT_EQ(find("btnEffect")->parent(), item(current).child(1)) << "the highlight sits on the current level";
    }
}

TEST_F(LevelGridTest, StarsAreClampedToTheThreeSprites) {
    struct Case {
        std::int32_t stored; // -100: never stored
        int shown;
    };
    // The position in this array is also the level index. A stored 5 comes down to 2 and a stored
    // -3 goes up to 0, the two ends of the range.
    const Case cases[] = {{-100, 0}, {0, 0}, {1, 1}, {2, 2}, {5, 2}, {-3, 0}};
    // Makes items 0 to 5 all cleared, the state in which child 5, the stars image, is active.
    store->setInt("Level", 6);
    for (int i = 0; i < 6; ++i) {
        if (cases[i].stored != -100) store->setInt("levelStars" + std::to_string(i), cases[i].stored);
    }
    openGrid();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(cases[i].stored);
        EXPECT_EQ(item(i).child(5)->get<engine::Image>()->sprite, scenes::art::levelStarsSprite(cases[i].shown));
    }
}

TEST_F(LevelGridTest, TheCurrentLabelTurnsBlackAndRisesWhileClearedOnesKeepTheTemplateLook) {
    store->setInt("Level", 2);
    openGrid();
    // Sampled from a cleared label before time runs, so that a cleared label changing colour
    // during the next 0.15 seconds would fail the comparison below.
    const platform::Color templateColour = label(item(0)).color;
    t.run(0.15);
    EXPECT_EQ(label(item(2)).color, (platform::Color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(item(2).child(3)->get<engine::RectTransform>()->anchoredPosition.y, 11.0f);
    EXPECT_EQ(label(item(0)).color, templateColour);
    EXPECT_FLOAT_EQ(item(0).child(3)->get<engine::RectTransform>()->anchoredPosition.y, 0.0f);
    // A zero offset means the highlight sits exactly at its anchor on the current item, with no
    // leftover shift.
    const glm::vec3 glide = find("btnEffect")->get<engine::RectTransform>()->anchoredPosition;
    EXPECT_FLOAT_EQ(glide.x, 0.0f);
    EXPECT_FLOAT_EQ(glide.y, 0.0f);
}

TEST_F(LevelGridTest, ChoosingALevelStoresItAndLoadsTheGameWhileLockedLevelsDoNothing) {
    struct Case {
        const char* item;
        bool plays;
        std::int32_t selected;
    };
    // Item names count from one while the stored selection counts from zero, so Level4 stores 3.
    // With Level at 3, Level2 is cleared, Level4 is current and Level5 is locked.
    for (const Case c : {Case{"Level2", true, 1}, Case{"Level4", true, 3}, Case{"Level5", false, 0}}) {
        SCOPED_TRACE(c.item);
        store->setInt("Level", 3);
        // Removes the choice of the previous case; otherwise the locked case would read an old
        // selection instead of the fallback -1.
        store->deleteKey("SelectedLevel");
        openGrid();
        // Cleared after the grid has opened, so that only feedback from the click is counted.
        haptics.kinds.clear();
        click(c.item);
        EXPECT_EQ(t->activeScene(), c.plays ? "Game" : "LevelSelection");
        EXPECT_EQ(pref("SelectedLevel", -1), c.plays ? c.selected : -1);
        EXPECT_EQ(haptics.kinds.size(), c.plays ? 1u : 0u);
    }
}

TEST_F(LevelGridTest, TheBackButtonGoesHome) {
    openGrid();
    haptics.kinds.clear();
    click("BackBtnClick");
    EXPECT_EQ(t->activeScene(), "HomeScreen");
    // Failure is the feedback expected for going back here, not the sign of an error.
    EXPECT_EQ(haptics.kinds, std::vector<platform::HapticKind>{platform::HapticKind::Failure});
}

TEST_F(LevelGridTest, ItemsRecordTheirPlaceAndChildrenWithinTwoSeconds) {
    store->setInt("Level", 17);
    openGrid();
    t.run(2.1);
    // Level 17 gives 19 items. Index 16 is the last of the first 17, and 18 is the last one added
    // by the growth, so both kinds are covered.
    for (int n : {0, 16, 18}) {
        SCOPED_TRACE(n);
        const LevelSelection::Item_Info& info = item(n).get<LevelSelection::Item>()->info;
        EXPECT_EQ(info.ItemIndex, n);
        EXPECT_EQ(info.parentIndex, 0);
        EXPECT_EQ(info.levelClearBg.get(), item(n).child(0));
        EXPECT_EQ(info.levelActiveBg.get(), item(n).child(1));
        EXPECT_EQ(info.levelUnActiveBg.get(), item(n).child(2));
        EXPECT_EQ(info.levelText.get(), item(n).child(3));
        EXPECT_EQ(info.levelLockOverlay.get(), item(n).child(4));
        EXPECT_EQ(info.levelStars.get(), item(n).child(5));
    }
    const auto* page = container().get<LevelSelection::Page>();
    EXPECT_EQ(page->rowsHave, 17) << "counted when the scene was made, before the grid grew";
    // Stays at 17 * 6 = 102 although the grid now holds 19 items.
    EXPECT_EQ(page->totalItems, 17 * 6);
}

TEST_F(LevelGridTest, TheGridIsLaidOutAgainWhenItsItemsChangeNotEveryFrame) {
    openGrid();
    auto place = [&](int n) { return glm::vec2(item(n).get<engine::RectTransform>()->anchoredPosition); };
    const glm::vec2 slot5 = place(5);
    // Moves one item out of its slot by hand as a marker: any new layout pass would put it back,
    // so the shift surviving proves that none ran.
    item(5).get<engine::RectTransform>()->anchoredPosition += glm::vec3(0, 50, 0);
    t.frames(2);
    EXPECT_EQ(place(5), slot5 + glm::vec2(0, 50)) << "nothing changed in the grid, so nothing is placed again";

    engine::GameObject& added = t->instantiate(*find("LevelSelection")->get<LevelSelection::LevelSelection>()->itemPrefab,
                                               &container());
    t.frames(1);
    EXPECT_EQ(place(5), slot5) << "a new item lays the whole grid out again";
    // Indexes 9 and 13 are four apart, which is one row, so the difference is the step to the next
    // row. The new item has index 17, one row below 13.
    const glm::vec2 pitch = place(13) - place(9);
    EXPECT_EQ(glm::vec2(added.get<engine::RectTransform>()->anchoredPosition), place(13) + pitch)
        << "the 18th item takes the next place, below the 14th";
}

TEST_F(LevelGridTest, DraggingScrollsTheGridWithinItsEndsWithoutChoosingALevel) {
    // Puts the current level at index 30, deep in a grid long enough to scroll.
    store->setInt("Level", 30);
    openGrid();
    t.frames(2);
    auto& scroll = *find("GridViewport")->get<LevelSelection::ScrollArea>();
    EXPECT_GT(scroll.offset(), 0.0f) << "opened with the current level in view, far down the grid";
    scroll.setOffset(0.0f);
    t.frames(1);

    // The drag starts on a cleared level's button, where a plain click would load the game. That
    // makes the unchanged scene below a real check.
    const glm::vec2 start = item(5).child(0)->get<engine::RectTransform>()->screenRect().center();
    t->input().setPointer(true, start);
    t.frames(1);
    for (int i = 1; i <= 10; ++i) {
        // Ten steps of 20 add up to 200, one step a frame, so the movement arrives as a gradual
        // drag rather than a single jump.
        t->input().movePointer(start + glm::vec2(0, 20.0f * i));
        t.frames(1);
    }
    t->input().setPointer(false, start + glm::vec2(0, 200));
    t.frames(1);
    EXPECT_EQ(t->activeScene(), "LevelSelection") << "a drag is not a click";
    EXPECT_GT(scroll.offset(), 0.0f);
    // Leaves time for any movement after the release to settle before the upper end is checked.
    t.run(2.0);
    EXPECT_LE(scroll.offset(), scroll.maxOffset());
    EXPECT_TRUE(item(5).child(0)->get<engine::Button>()->interactable) << "the button is given back after the drag";

    // Values far outside both ends show that setOffset itself clamps to the range from 0 to
    // maxOffset, without a frame in between.
    scroll.setOffset(-500.0f);
    EXPECT_FLOAT_EQ(scroll.offset(), 0.0f);
    scroll.setOffset(1e6f);
    EXPECT_FLOAT_EQ(scroll.offset(), scroll.maxOffset());
}

} // namespace
