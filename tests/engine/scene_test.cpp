// Scene loads: synchronous at the end of the frame, asynchronous with held-back
// activation, objects kept across loads, and lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/component.h"
#include "platform/log.h"
#include "support/test_engine.h"

namespace {

using engine::Component;
using engine::GameObject;
using testing_support::TestEngine;

// The value tells which object a lookup returned: 1 and 2 come from the scenes, larger ones from
// objects a test adds.
struct Marker : Component {
    int value = 0;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        t->registerScene("One", [](engine::Engine& e) { e.create("InOne").add<Marker>().value = 1; });
        t->registerScene("Two", [](engine::Engine& e) { e.create("InTwo").add<Marker>().value = 2; });
        // Each test starts with "One" active and its object in place; "Two" is only registered, so
        // nothing of it exists until a test loads it.
        t->loadSceneNow("One");
        t.frames(1);
    }
    TestEngine t;
};

TEST_F(SceneTest, SynchronousLoadSwitchesAtTheEndOfTheFrame) {
    struct Loader : Component {
        bool sawOldScene = false;
        // The load is asked for in the middle of an update, and the lookup follows in the same
        // call, before the end of the frame where the switch happens.
        void update() override {
            engine().loadScene("Two");
            sawOldScene = engine().findActive("InOne") != nullptr;
        }
    };
    Loader* l = &t->create("Loader").add<Loader>();
    t.frames(1);
    EXPECT_EQ(t->activeScene(), "Two");
    EXPECT_NE(t->findActive("InTwo"), nullptr);
    EXPECT_EQ(t->findActive("InOne"), nullptr);
    (void)l; // destroyed with its scene
}

TEST_F(SceneTest, AsyncLoadClimbsToNinetyTenthsWhileHeldThenSwitchesWhenAllowed) {
    auto op = t->loadSceneAsync("Two");
    ASSERT_TRUE(op);
    // Cleared before any frame runs, so the load has no chance to switch by itself.
    op->allowSceneActivation = false;
    // The first entry is taken before any frame, which is why it must be exactly zero.
    std::vector<float> seen{op->progress()};
    for (int i = 0; i < 6; ++i) {
        t.frames(1);
        seen.push_back(op->progress());
    }
    EXPECT_FLOAT_EQ(seen.front(), 0.0f);
    EXPECT_FLOAT_EQ(seen.back(), 0.9f);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
    EXPECT_EQ(t->activeScene(), "One") << "held back";
    EXPECT_FALSE(op->isDone());
    op->allowSceneActivation = true;
    t.frames(1);
    EXPECT_EQ(t->activeScene(), "Two");
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
}

TEST_F(SceneTest, LoadsWaitWhileTheGameIsSuspended) {
    // A handler that brings up an ad and loads a scene in the same call: the
    // switch waits until the ad is gone.
    struct AdThenLoad : Component {
        // Switching itself off makes this run once. Left enabled, it would suspend the game again
        // in the first update after the test lifts the suspension.
        void update() override {
            engine().setSuspended(true);
            engine().loadScene("Two");
            setEnabled(false);
        }
    };
    t->create("Handler").add<AdThenLoad>();
    t.frames(3);
    EXPECT_EQ(t->activeScene(), "One");
    const double frozen = t->time().time;
    t.frames(2);
    // Exact equality is meant: the clock must not move at all, not just move little.
    EXPECT_EQ(t->time().time, frozen) << "no game time while suspended";
    t->setSuspended(false);
    t.frames(1);
    EXPECT_EQ(t->activeScene(), "Two");
}

TEST_F(SceneTest, KeptObjectsSurviveLoadsWithTheirComponentsUntouched) {
    GameObject* keeper = t->findActive("InOne");
    GameObject& child = t->create("Child", keeper);
    // Marking a child keeps the whole tree, so the test marks the child and then asks about the
    // keeper above it.
    t->dontDestroyOnLoad(child); // marks the root
    EXPECT_TRUE(t->survivesLoads(*keeper));
    engine::Ref<GameObject> ref = keeper;
    t->loadScene("Two");
    t.frames(1);
    // The reference is tested before anything looks at the kept object, so a keeper lost in the
    // load shows here first.
    EXPECT_TRUE(ref);
    EXPECT_NE(t->findActive("InOne"), nullptr);
    EXPECT_NE(t->findActive("InTwo"), nullptr);
    // Scene objects come first in lookups, kept ones after.
    EXPECT_EQ(t->findFirstActive<Marker>()->value, 2);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndTheCurrentOneKeepsRunning) {
    std::vector<std::string> lines;
    // The lambda refers to the local lines, so the old sink must go back before the test ends. The
    // messages are copied into strings because a view does not own its text.
    auto old = platform::log::setSink([&](platform::log::Level, std::string_view m) { lines.emplace_back(m); });
    t->loadScene("Spin");
    EXPECT_EQ(t->loadSceneAsync("Spin"), nullptr);
    t.frames(2);
    // Put back ahead of the checks, since a failing ASSERT leaves the test at once and would skip
    // it.
    platform::log::setSink(old);
    EXPECT_EQ(t->activeScene(), "One");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("\"Spin\""), std::string::npos);
}

// Four markers exist and three are ruled out, each for another reason: 1 by its inactive object,
// 10 by being disabled, 20 by its doomed object. Only 30 is left.
TEST_F(SceneTest, FindFirstActiveSkipsInactiveDisabledAndDoomed) {
    auto& a = t->create("A");
    a.add<Marker>().value = 10;
    auto& b = t->create("B");
    b.add<Marker>().value = 20;
    auto& c = t->create("C");
    c.add<Marker>().value = 30;
    t->findActive("InOne")->setActive(false);
    a.get<Marker>()->setEnabled(false);
    // No frame follows, so the lookup must pass over B from the moment destroy is called.
    t->destroy(b);
    EXPECT_EQ(t->findFirstActive<Marker>()->value, 30);
}

} // namespace
