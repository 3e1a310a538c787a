/*
 * Checks how the stored level shapes a run: the winning threshold and rich chance, the row of
 * track patches, and each item's draw between its rich and poor variant. The tests store a level
 * or set a chance, load a small scene built in code, then read the static GameManager fields and
 * the scene's objects. Timing matters: the rules and the patch row are in place once the load
 * returns, while items draw in the first frame, so a chance set between the two decides the draw.
 * The build helpers load a new scene on each call and repoint the fixture's raw pointers, so
 * pointers from an earlier build must not be kept.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/render/mesh_group.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_manager.h"
#include "game/run/ground_manager.h"
#include "game/run/collectable_item.h"
#include "game/run/ground_patch.h"
#include "game/run/item.h"
#include "game/run/level_manager.h"
#include "platform/log.h"
#include "run_fixture.h"

namespace {

using engine::GameObject;

using LevelRulesTest = RunTest;

TEST_F(LevelRulesTest, ThresholdAndRichChanceFollowTheStoredLevel) {
    struct Case {
        int level;
        int threshold;
        int chance;
    };
    // The rows fit a threshold of 500 times the level, with level 0 counted as 1: level 9 gives
    // 4500. The chance starts at 8, drops by one at each odd level and stays at 2 from level 11
    // on, which the row for level 40 guards.
    const Case cases[] = {{0, 500, 8},   {1, 500, 7},   {2, 1000, 7},  {3, 1500, 6},  {5, 2500, 5},
                          {7, 3500, 4},  {9, 4500, 3},  {11, 5500, 2}, {12, 6000, 2}, {40, 20000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        setLevel(c.level);
        // Both flags start opposite to what is expected below, so the checks pass only if the load
        // really resets them. Statics also outlive each pass of the loop.
        GameManager::isControllerOn = false;
        GameManager::isGameOver = true;
        t.load("rules", [](engine::Engine& e) { e.create("LevelManager").add<LevelManager>(); });
        EXPECT_EQ(GameManager::WinningThreshHold, c.threshold);
        EXPECT_EQ(GameManager::probablity, c.chance);
        EXPECT_TRUE(GameManager::isControllerOn);
        EXPECT_FALSE(GameManager::isGameOver);
    }
}

TEST_F(LevelRulesTest, TheRulesAreSetBeforeAnyComponentOfTheLevelIsActivated) {
    // A component placed before the level manager in the scene still sees the new level's threshold.
    struct Peek : engine::Component {
        // Stays at -1 if onEnable never ran, which tells that failure apart from a threshold read
        // too early, which would show as 0.
        int seen = -1;
        void onEnable() override { seen = GameManager::WinningThreshHold; }
    };
    setLevel(3);
    // Clears whatever an earlier test left in the static, so a stale 1500 cannot pass for the new
    // level's value.
    GameManager::WinningThreshHold = 0;
    Peek* peek = nullptr;
    t.load("order", [&](engine::Engine& e) {
        // The order of creation is the point here: Peek comes first, so rules set only when
        // LevelManager's own turn comes could reach it too late.
        peek = &e.create("Meter").add<Peek>();
        e.create("LevelManager").add<LevelManager>();
    });
    EXPECT_EQ(peek->seen, 1500);
}

TEST_F(LevelRulesTest, TheRulesUseTheHighestUnlockedLevelNotTheSelectedOne) {
    setLevel(4);
    // The two levels must disagree for the test to tell them apart: level 4 gives 2000, while the
    // selected level 0 would give 500.
    store->setInt("SelectedLevel", 0);
    t.load("replay", [](engine::Engine& e) { e.create("LevelManager").add<LevelManager>(); });
    EXPECT_EQ(GameManager::WinningThreshHold, 2000);
}

// A track with three patch kinds named kind0..kind2 and an end patch "end".
class TrackTest : public RunTest {
protected:
    // Parent of the laid-out row, owned by the loaded scene and replaced by each build.
    GameObject* patches = nullptr;

    // Loads a scene with a GroundManager for the given level. The manager's fields are filled
    // after it is added, which works because the row is laid out only once this builder has
    // returned. No frame is run, so callers see the row just as the load leaves it.
    void build(int level, int kinds = 3) {
        setLevel(level);
        t.load("track", [this, kinds](engine::Engine& e) {
            auto& ground = e.create("Ground").add<GroundManager>();
            patches = &e.create("Patches");
            patches->transform().setLocalPosition({0, -0.5f, 0}); // the parent's offset must not shift the row
            ground.PatchParent = patches;
            for (int k = 0; k < kinds; ++k) {
                GameObject& kind = e.createTemplate("kind" + std::to_string(k));
                kind.transform().setLocalEulerAngles({0, 30, 0}); // copies are laid out with no rotation
                ground.Patches.push_back(&kind);
            }
            ground.endPatch = &e.createTemplate("end");
        });
    }
    // Names of the row's patches in child order, which is also their order along z; the end patch
    // comes last.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < patches->childCount(); ++i) out.push_back(patches->child(i)->name());
        return out;
    }
};

TEST_F(TrackTest, PatchCountAndKindsGrowWithTheLevel) {
    struct Case {
        int level;
        std::vector<int> kinds;
    };
    // The rows fit level + 1 + level / 4 patches in whole-number division, before the end patch:
    // level 9 gives 9 + 1 + 2 = 12. Newer kinds come first and count down to kind 0, which fills
    // the rest. At level 14 the lead runs 5, 4, 3, 2, 1, which modulo three kinds is 2, 1, 0, 2,
    // 1.
    const Case cases[] = {
        {0, {0}},
        {1, {0, 0}},
        {2, {1, 0, 0}},
        {3, {1, 0, 0, 0}},
        {4, {1, 0, 0, 0, 0, 0}},
        {5, {2, 1, 0, 0, 0, 0, 0}},
        {9, {0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},                       // kinds wrap around
        {14, {2, 1, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        build(c.level);
        std::vector<std::string> expected;
        for (int k : c.kinds) expected.push_back("kind" + std::to_string(k));
        expected.push_back("end");
        EXPECT_EQ(names(), expected);
        for (std::size_t i = 0; i < patches->childCount(); ++i) {
            const auto& tr = patches->child(i)->transform();
            // World positions are compared, so the parent's -0.5 in y has to be cancelled out for
            // the next check to hold.
            EXPECT_FLOAT_EQ(tr.position().z, 15.0f * static_cast<float>(i));
            EXPECT_NEAR(tr.position().y, 0.0f, 1e-6f);
            // A quaternion and its negative are the same rotation, hence the absolute value. The
            // kind's own 30 degree turn would give w = cos 15°, about 0.966, and fail.
            EXPECT_NEAR(std::abs(tr.rotation().w), 1.0f, 1e-6f);
            EXPECT_TRUE(patches->child(i)->activeInHierarchy());
        }
    }
    build(4);
    EXPECT_EQ(patches->child(6)->transform().position().z, 90.0f) << "level 4 ends at z = 90";
    EXPECT_EQ(t->findFirstActive<GroundManager>()->unlockedPatch, 1);
}

TEST_F(TrackTest, TheKindsAreFreedBeforeTheFirstFrameAndTheRowStays) {
    build(5);
    GroundManager* ground = t->findFirstActive<GroundManager>();
    // The list keeps its three slots after the templates are gone; only the references in them
    // read as null. Code that walks Patches after the load has to expect that.
    ASSERT_EQ(ground->Patches.size(), 3u);
    for (const auto& kind : ground->Patches) EXPECT_EQ(kind.get(), nullptr);
    EXPECT_EQ(ground->endPatch.get(), nullptr);
    t.frames(2);
    EXPECT_EQ(names(), (std::vector<std::string>{"kind2", "kind1", "kind0", "kind0", "kind0", "kind0", "kind0", "end"}));
}

TEST_F(TrackTest, OneKindFillsTheWholeTrack) {
    build(5, 1);
    // With one kind every index wraps to 0, so level 5 still gets its seven patches.
    EXPECT_EQ(names(), (std::vector<std::string>{"kind0", "kind0", "kind0", "kind0", "kind0", "kind0", "kind0", "end"}));
}

TEST_F(TrackTest, KindsLaidOutAreTheOnesTheRowCopiesAndTheOthersMayBeLeftUnbuilt) {
    struct Case {
        int level;
        std::vector<bool> used;
    };
    const Case cases[] = {
        {0, {true, false, false}}, {2, {true, true, false}}, {5, {true, true, true}}, {9, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        build(c.level);
        GroundManager* ground = t->findFirstActive<GroundManager>();
        // The answer is indexed by kind, not by place in the row. At level 2 the row is 1, 0, 0,
        // so kinds 0 and 1 are used and kind 2 is not.
        EXPECT_EQ(ground->kindsLaidOut(3), c.used);
        const std::vector<std::string> full = names();
        // The same row with the unused kinds left out of the scene.
        setLevel(c.level);
        t.load("track", [this, &c](engine::Engine& e) {
            auto& g = e.create("Ground").add<GroundManager>();
            patches = &e.create("Patches");
            g.PatchParent = patches;
            for (int k = 0; k < 3; ++k) {
                // An unused kind leaves a null in its slot instead of being skipped. The list must
                // keep its length, since the kinds wrap by its size and a shorter list would shift
                // which kind each place gets.
                g.Patches.push_back(c.used[static_cast<std::size_t>(k)] ? &e.createTemplate("kind" + std::to_string(k))
                                                                        : nullptr);
            }
            g.endPatch = &e.createTemplate("end");
        });
        EXPECT_EQ(names(), full);
    }
}

// Items with a rich variant, a poor variant and `looks` poor looks, all made inactive but the item. The looks are
// objects built with the item, or (asParts) parts of which the draw builds the one it shows.
class ItemDrawTest : public RunTest {
protected:
    std::vector<Item*> items;
    // Items hold a pointer to this vector, so it has to outlive the draw and is filled completely
    // before the scene is loaded.
    std::vector<content::Part> lookParts;

    // Builds count items under the given chance. With draw false it stops before the first frame,
    // so a test can look at the items undrawn or load its own scene around lookParts.
    void build(int chance, int count, int looks, bool asParts = false, bool draw = true) {
        items.clear();
        lookParts.clear();
        for (int l = 0; l < looks; ++l) {
            lookParts.push_back({.name = "look" + std::to_string(l),
                                 .parts = {{.at = {0, 0.2f, 0}, .mesh = engine::MeshKind::Sphere}}});
        }
        t.load("items", [&](engine::Engine& e) {
            for (int i = 0; i < count; ++i) {
                GameObject& o = e.create("item");
                auto& item = o.add<Item>();
                item.RichObj = &e.create("rich", &o);
                item.PoorObj = &e.create("poor", &o);
                if (asParts) item.poorLooks = &lookParts;
                for (int l = 0; l < looks && !asParts; ++l) {
                    GameObject& look = e.create("look" + std::to_string(l), item.PoorObj.get());
                    // Starts hidden, so that a look found active later was switched on by the
                    // draw.
                    look.setActive(false);
                    item.poorObjects.push_back(&look);
                }
                items.push_back(&item);
            }
        });
        GameManager::probablity = chance; // the level's rules are in place before items start
        if (draw) t.frames(1);
    }
    // Index of the poor look an item shows, or -1 for none. Looks given as parts are recognised by
    // name, so "look4" gives 4, and PoorObj must exist in that case. The checks are EXPECT because
    // a fatal ASSERT cannot be used in a function that returns a value.
    static int lookShown(const Item& item) {
        int shown = -1;
        if (item.poorLooks) { // a look built under the poor variant, shown with its mesh
            EXPECT_LE(item.PoorObj->childCount(), 1u) << "one look at most";
            if (item.PoorObj->childCount() == 0) return -1;
            const GameObject& look = *item.PoorObj->child(0);
            EXPECT_TRUE(look.activeInHierarchy());
            const auto* parts = look.get<engine::MeshGroup>(); // its one unnamed mesh
            EXPECT_TRUE(parts && parts->size() == 1 && parts->isActiveAndEnabled());
            return std::stoi(look.name().substr(4));
        }
        for (std::size_t l = 0; l < item.poorObjects.size(); ++l) {
            if (item.poorObjects[l]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "one look at most";
                shown = static_cast<int>(l);
            }
        }
        return shown;
    }
};

TEST_F(ItemDrawTest, RichShareFollowsTheChanceAndVariantsMatchTheDraw) {
    constexpr int n = 3000;
    for (int chance : {2, 5, 8}) {
        SCOPED_TRACE("chance " + std::to_string(chance));
        build(chance, n, 2);
        int rich = 0;
        for (Item* item : items) {
            EXPECT_EQ(item->RichObj->activeSelf(), item->isRich);
            EXPECT_EQ(item->PoorObj->activeSelf(), !item->isRich);
            // A look shows exactly when the item is poor; a rich item must not leave one switched
            // on under its hidden variant.
            EXPECT_EQ(lookShown(*item) >= 0, !item->isRich);
            rich += item->isRich ? 1 : 0;
        }
        // (chance + 1) in 10; 5 standard deviations of 3000 draws is under 0.05.
        EXPECT_NEAR(static_cast<double>(rich) / n, (chance + 1) / 10.0, 0.05);
    }
}

TEST_F(ItemDrawTest, ThePoorLookComesFromTheSameDraw) {
    // With chance 8 only r mod 10 = 9 is poor, and with five looks that is always look 4.
    build(8, 2000, 5);
    // Counts how often each look index turns up among the poor items; a poor item without a look
    // would be counted under -1 and break the size check.
    std::map<int, int> looks;
    for (Item* item : items) {
        if (!item->isRich) ++looks[lookShown(*item)];
    }
    ASSERT_FALSE(looks.empty());
    EXPECT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks.begin()->first, 4);

    // With chance 2 and four looks every look turns up.
    build(2, 2000, 4);
    looks.clear();
    for (Item* item : items) {
        if (!item->isRich) ++looks[lookShown(*item)];
    }
    EXPECT_EQ(looks.size(), 4u);
}

TEST_F(ItemDrawTest, LooksGivenAsPartsAreBuiltWhenDrawnFromTheSameDraw) {
    // The last argument holds the draw back, so the check below sees the items after the load but
    // before their first frame.
    build(2, 50, 3, true, false);
    for (Item* item : items) ASSERT_EQ(item->PoorObj->childCount(), 0u) << "nothing is built before the draw";
    t.frames(1);
    struct Case {
        int chance, looks;
        int only; // the one look every poor item shows, or -1: each turns up
    };
    // With chance 8 only r mod 10 = 9 is poor, and with five looks that is always look 4.
    for (const Case c : {Case{2, 3, -1}, Case{8, 5, 4}}) {
        SCOPED_TRACE("chance " + std::to_string(c.chance));
        build(c.chance, 2000, c.looks, true);
        std::map<int, int> looks;
        for (Item* item : items) {
            const int shown = lookShown(*item);
            EXPECT_EQ(shown >= 0, !item->isRich); // a rich item builds none
            if (shown >= 0) ++looks[shown];
        }
        ASSERT_FALSE(looks.empty());
        if (c.only >= 0) {
            EXPECT_EQ(looks.size(), 1u);
            EXPECT_EQ(looks.begin()->first, c.only);
        } else {
            EXPECT_EQ(looks.size(), static_cast<std::size_t>(c.looks));
        }
    }
}

TEST_F(ItemDrawTest, APoorVariantLeftToTheDrawIsBuiltOnlyWhenShownAndFreesTheRichOne) {
    // A count of 0 makes no items; the call is only there to fill lookParts, which the scene below
    // points to.
    build(0, 0, 3, true, false); // the looks as parts
    // Items take this and the grime by pointer, so both locals have to live until the frame that
    // draws has run.
    const content::TouchBox touch{.size = {0.6f, 1.0f, 0.6f}, .centre = {0, 0.5f, 0}};
    const content::Look grime = {{.mesh = engine::MeshKind::Cylinder}};
    t.load("items", [&](engine::Engine& e) {
        for (int i = 0; i < 400; ++i) {
            GameObject& o = e.create("item");
            auto& item = o.add<Item>();
            item.RichObj = &e.create("rich", &o);
            e.create("riches", item.RichObj.get());
            // PoorObj is left unset and these three descriptions are given in its place, from
            // which the draw makes the poor variant.
            item.poorTouch = &touch;
            item.poorGround = &grime;
            item.poorLooks = &lookParts;
            items.push_back(&item);
        }
    });
    GameManager::probablity = 4;
    t.frames(1);
    int poor = 0;
    for (Item* item : items) {
        GameObject& o = item->gameObject();
        if (item->isRich) {
            ASSERT_TRUE(item->RichObj && item->RichObj->activeInHierarchy());
            EXPECT_FALSE(item->PoorObj) << "a rich draw builds no poor variant";
            EXPECT_EQ(o.childCount(), 1u);
            continue;
        }
        ++poor;
        EXPECT_FALSE(item->RichObj) << "the riches a poor draw hides are freed";
        // The one child left is the new poor variant, so the rich one is really gone from the
        // hierarchy and not just hidden.
        ASSERT_EQ(o.childCount(), 1u);
        GameObject& shown = *o.child(0);
        ASSERT_EQ(item->PoorObj.get(), &shown);
        EXPECT_EQ(shown.name(), "Poor");
        EXPECT_TRUE(shown.activeInHierarchy() && shown.compareTag("MakePoor"));
        const auto* box = shown.get<engine::BoxCollider>();
        ASSERT_TRUE(box && box->isTrigger && box->isActiveAndEnabled());
        EXPECT_EQ(box->size, touch.size);
        EXPECT_EQ(box->center, touch.centre);
        const auto* collectable = shown.get<CollectableItem>();
        ASSERT_NE(collectable, nullptr);
        EXPECT_EQ(collectable->parent.get(), &o) << "touching it hides the whole item";
        const auto* ground = shown.get<engine::MeshGroup>();
        ASSERT_TRUE(ground && ground->size() == 1);
        EXPECT_EQ(ground->look(0).mesh, engine::MeshKind::Cylinder);
        // The grime is a mesh on the variant itself and the look is its child, so lookShown still
        // finds at most one child.
        EXPECT_GE(lookShown(*item), 0);
    }
    // (4 + 1) in 10 are rich.
    EXPECT_GT(poor, 100);
    // About 200 of the 400 are expected to be poor. The standard deviation is 10, so these bounds
    // lie ten deviations out and chance alone will not fail the test.
    EXPECT_LT(poor, 300);
}

TEST_F(ItemDrawTest, AChanceOfNineOrMoreIsAlwaysRich) {
    for (int chance : {9, 12}) {
        // An item is rich when r mod 10 is at most the chance. The remainder never exceeds 9, so 9
        // already covers every draw and 12 changes nothing.
        build(chance, 500, 3);
        for (Item* item : items) ASSERT_TRUE(item->isRich);
    }
}

TEST_F(RunTest, AMisbuiltTrackIsReportedAndNothingBreaks) {
    std::vector<std::string> errors;
    // Collects error lines only, so messages of other levels do not affect the count at the end.
    auto previous = platform::log::setSink([&](platform::log::Level level, std::string_view line) {
        if (level == platform::log::Level::Error) errors.emplace_back(line);
    });
    Item* item = nullptr;
    GameObject* parent = nullptr;
    t.load("misbuilt", [&](engine::Engine& e) {
        auto& ground = e.create("Ground").add<GroundManager>(); // no patch kinds, no end patch
        parent = &e.create("Track");
        ground.PatchParent = parent;
        GameObject& o = e.create("item");
        item = &o.add<Item>(); // no poor looks
        item->RichObj = &e.create("rich", &o);
        item->PoorObj = &e.create("poor", &o);
    });
    // No remainder is as low as -1, so the draw must take the poor branch, the one that needs the
    // missing looks.
    GameManager::probablity = -1; // always poor
    t.frames(1);
    // The sink refers to the local errors list, so the previous one has to be back before this
    // test returns. No ASSERT stands in between, as its early return would skip this line.
    platform::log::setSink(previous);
    EXPECT_EQ(parent->childCount(), 0u);
    // The poor variant still shows although there is no look to put on it.
    EXPECT_TRUE(item->PoorObj->activeSelf());
    EXPECT_EQ(errors.size(), 2u);
}

} // namespace
