// The tween effects on real interface elements, frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event_trigger.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/effects/arrow_effect.h"
#include "game/effects/button_invoker.h"
#include "game/effects/coustom_scale_effect.h"
#include "game/effects/down_arrow_effect.h"
#include "game/effects/left_arrow_effect.h"
#include "game/effects/move_effect.h"
#include "game/effects/press_effect.h"
#include "game/effects/scale_btn_effect.h"
#include "game/effects/scale_effect.h"
#include "game/effects/whipe_effect.h"
#include "support/test_engine.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::TweenType;
using testing_support::TestEngine;

// The default tolerance suits a tween that has settled; callers widen it for values read in
// mid-flight. A tolerance of 0 demands exact equality and is used where no tween may have touched
// the value.
void expectVec(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Effects are added to elements on a canvas and time is advanced by hand, so a test can stop at a
// known point of a tween and compare scale or position there. The running tweens are counted where
// a test must show that one was started, refused or removed.
class TweenEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.load("Effects", [this](engine::Engine& e) {
            canvas = &e.create("Canvas");
            canvas->add<engine::Canvas>();
        });
        tweens = &engine::Tweens::of(t.engine());
        // The returned system is not kept: the call is there so that pointer handling is in place
        // for the tests that press an element.
        engine::UiSystem::of(t.engine());
    }

    /// An interface element at the centre of the screen, 200 x 200 units.
    GameObject& element(const std::string& name = "Element") {
        GameObject& o = t->create(name, canvas);
        auto& rt = o.add<RectTransform>();
        rt.anchoredPosition = {0.0f, 0.0f, 0.0f};
        rt.size = {200.0f, 200.0f};
        o.add<engine::Image>();
        return o;
    }
    glm::vec3 scaleOf(const GameObject& o) const { return o.transform().localScale(); }
    glm::vec3 anchored(const GameObject& o) const { return o.get<RectTransform>()->anchoredPosition; }

    TestEngine t;
    GameObject* canvas = nullptr;
    engine::Tweens* tweens = nullptr;
};

TEST_F(TweenEffectsTest, ScaleEffectWaitsItsDelayThenScalesToItsCoordinates) {
    GameObject& o = element();
    auto& fx = o.add<ScaleEffect>();
    // The fields are set after the component is added but before a frame runs, and the effect
    // still picks them up.
    fx.coordinates = {2.0f, 3.0f};
    fx.delyTime = 0.5f;
    fx.loopType = TweenType::Once;
    t.run(0.45);
    expectVec(scaleOf(o), {1.0f, 1.0f, 1.0f});
    t.run(0.55); // halfway through the second that follows the delay
    // One second in all, less the 0.5 s delay, is half of the one-second tween from 1 to its
    // target: x 1.5, y 2 and z 0.5. The coordinates have two components, so z heads for 0.
    expectVec(scaleOf(o), {1.5f, 2.0f, 0.5f}, 0.05f);
    t.run(1.0);
    expectVec(scaleOf(o), {2.0f, 3.0f, 0.0f});
}

TEST_F(TweenEffectsTest, ScaleBtnEffectPulsesAndPutsTheScaleBackWhenDestroyed) {
    GameObject& o = element("PlayButton");
    // A starting scale other than 1 shows that the pulse works from the recorded scale: it peaks
    // at 2.1 and returns to 2.
    o.transform().setLocalScale({2.0f, 2.0f, 2.0f});
    auto& fx = o.add<ScaleBtnEffect>(); // added by code, with its defaults
    EXPECT_EQ(fx.loop_Type, TweenType::PingPong);
    t.run(0.2 + 0.5);
    expectVec(scaleOf(o), {2.1f, 2.1f, 0.0f}, 0.01f); // the peak: z aims at 0, not at the recorded z
    t.run(0.5);
    expectVec(scaleOf(o), {2.0f, 2.0f, 2.0f}, 0.01f); // and back, without end
    t.run(0.25);
    // Counted in mid-pulse, so that the drop by exactly one shows that destroying the effect
    // removes its own tween and no other.
    const std::size_t running = tweens->count();
    t->destroy(fx); // in the middle of a pulse
    t.frames(1);
    // Zero tolerance: the recorded scale is written back, not approached. The further second below
    // shows that no leftover tween moves it again.
    expectVec(scaleOf(o), {2.0f, 2.0f, 2.0f}, 0.0f);
    EXPECT_EQ(tweens->count(), running - 1);
    t.run(1.0);
    expectVec(scaleOf(o), {2.0f, 2.0f, 2.0f}, 0.0f);
}

TEST_F(TweenEffectsTest, CoustomScaleEffectOnTogglePopsInFromNothingEveryActivation) {
    GameObject& panel = element("CompletePanel");
    // Hidden first, because activation triggers the pop-in and the flag and both scale limits must
    // be set by then.
    panel.setActive(false);
    auto& fx = panel.add<CoustomScaleEffect>();
    fx.isScaleUpAndDownOnToggle = true;
    fx.maxScaleUp = {1.0f, 1.0f, 1.0f};
    fx.minScaleDown = {0.0f, 0.0f, 0.0f};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        panel.setActive(true);
        // The scale jumps to minScaleDown during the activation itself, before a frame runs, so
        // the panel isn't seen at full size first.
        expectVec(scaleOf(panel), {0.0f, 0.0f, 0.0f}, 0.0f);
        t.run(0.75);
        // Growing takes 1.5 s, so 0.75 s is halfway, at 0.5. Shrinking takes 0.5 s, so it is
        // halfway after 0.25 s, and it goes on although the panel is inactive.
        expectVec(scaleOf(panel), {0.5f, 0.5f, 0.5f}, 0.02f);
        t.run(0.8);
        expectVec(scaleOf(panel), {1.0f, 1.0f, 1.0f});
        panel.setActive(false); // shrinks away while hidden
        t.run(0.25);
        expectVec(scaleOf(panel), {0.5f, 0.5f, 0.5f}, 0.04f);
        t.run(0.3);
        expectVec(scaleOf(panel), {0.0f, 0.0f, 0.0f});
    }
}

TEST_F(TweenEffectsTest, CoustomScaleEffectWithoutToggleRunsOnlyWhenCalled) {
    GameObject& o = element();
    GameObject& other = element("Other");
    auto& fx = o.add<CoustomScaleEffect>();
    fx.maxScaleUp = {3.0f, 3.0f, 3.0f};
    // Hiding and showing again would start a scale if the toggle flag were on; with its default
    // nothing may move.
    o.setActive(false);
    o.setActive(true);
    t.run(2.0);
    expectVec(scaleOf(o), {1.0f, 1.0f, 1.0f}, 0.0f);
    fx.ScaleUp(); // empty target: its own object
    t.run(1.6);
    expectVec(scaleOf(o), {3.0f, 3.0f, 3.0f});
    // An empty target is filled in with the effect's own object and stays set, so a later call
    // acts on that object until target is changed, as the next line does.
    EXPECT_EQ(fx.target.get(), &o);
    fx.target = &other;
    fx.ScaleDown(); // no vectors from the scene: down to nothing
    t.run(0.6);
    expectVec(scaleOf(other), {0.0f, 0.0f, 0.0f});
    expectVec(scaleOf(o), {3.0f, 3.0f, 3.0f});
}

TEST_F(TweenEffectsTest, MoveEffectMovesTheChosenAxes) {
    struct Case {
        bool x, y;
        glm::vec3 end;
    };
    // Moving both axes also takes z to 0, while moving one axis leaves z at its 7. With neither
    // chosen nothing moves.
    const Case cases[] = {
        {true, true, {40.0f, 60.0f, 0.0f}},
        {true, false, {40.0f, 5.0f, 7.0f}},
        {false, true, {5.0f, 60.0f, 7.0f}},
        {false, false, {5.0f, 5.0f, 7.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + std::to_string(c.y));
        GameObject& o = element();
        o.get<RectTransform>()->anchoredPosition = {5.0f, 5.0f, 7.0f};
        auto& fx = o.add<MoveEffect>();
        fx.moveOnx = c.x;
        fx.moveOnY = c.y;
        fx.coordinates = {40.0f, 60.0f};
        fx.delyTime = 0.0f;
        // Taken before the first frame because the tween is created in that frame. Both axes
        // together still add just one tween.
        const std::size_t before = tweens->count();
        t.frames(1);
        EXPECT_EQ(tweens->count(), before + (c.x || c.y ? 1u : 0u));
        t.run(1.1);
        expectVec(anchored(o), c.end);
        t->destroy(o);
        t.frames(1);
    }
}

TEST_F(TweenEffectsTest, WhipeEffectSweepsAgainAndAgainFromItsStart) {
    GameObject& shine = element("Shine");
    shine.get<RectTransform>()->anchoredPosition.x = -100.0f;
    auto& fx = shine.add<WhipeEffect>();
    fx.endPos = {100.0f, 0.0f};
    t.run(1.9);
    EXPECT_FLOAT_EQ(anchored(shine).x, -100.0f); // the 2 s delay
    t.run(0.6);
    // After the 2 s delay a sweep from -100 to 100 takes 1 s, so 2.5 s in all puts it at 0.
    EXPECT_NEAR(anchored(shine).x, 0.0f, 4.0f); // halfway through the first sweep
    t.run(0.75);
    // At 3.25 s the second sweep is a quarter done: -100 + 0.25 * 200 = -50. The element jumps
    // back to its start with no new delay; a sweep that turned round would be at 50.
    EXPECT_NEAR(anchored(shine).x, -50.0f, 4.0f); // a quarter into the second
}

TEST_F(TweenEffectsTest, ArrowEffectThrobsTowardsItsHeight) {
    // Made without the canvas and without a RectTransform: this effect works on the plain
    // transform.
    GameObject& arrow = t->create("Arrow");
    arrow.transform().setPosition({0.0f, 3.0f, 0.0f});
    arrow.add<ArrowEffect>();
    t.run(0.4);
    // The y position, 3, becomes the y scale to reach, while z goes to 0. The throb takes 0.4 s
    // each way and then returns to the original scale.
    expectVec(scaleOf(arrow), {1.0f, 3.0f, 0.0f}, 0.02f);
    t.run(0.4);
    expectVec(scaleOf(arrow), {1.0f, 1.0f, 1.0f}, 0.02f);
}

TEST_F(TweenEffectsTest, DownArrowEffectPlaysOnceEitherBySelfOrWhenAsked) {
    GameObject& automatic = element("Auto");
    auto& a = automatic.add<DownArrowEffect>();
    a.autoPlayEffect = true;
    a.yPosition = 50.0f;
    GameObject& manual = element("Manual");
    auto& m = manual.add<DownArrowEffect>();
    m.yPosition = 50.0f;
    m.PauseEffect(); // nothing started yet: nothing to pause
    // The automatic effect starts its tween in this frame, so the count below already includes it
    // and an accepted PlayEffect would raise it.
    t.frames(1);
    const std::size_t bobbing = tweens->count();
    a.PlayEffect(); // ignored with autoPlayEffect
    EXPECT_EQ(tweens->count(), bobbing);
    t.run(0.5);
    EXPECT_NEAR(anchored(automatic).y, 50.0f, 2.0f);
    EXPECT_FLOAT_EQ(anchored(manual).y, 0.0f);

    m.PlayEffect();
    t.run(0.25);
    m.PauseEffect();
    // Read right after the pause, about halfway at 25, and compared exactly a second later to show
    // that the position does not drift.
    const float held = anchored(manual).y;
    EXPECT_NEAR(held, 25.0f, 2.0f);
    t.run(1.0);
    EXPECT_FLOAT_EQ(anchored(manual).y, held);
    m.ResumeEffect();
    t.run(0.25);
    // Resuming continues the same rise: the remaining 0.25 s reach 50. A restart from the bottom
    // would be near 25 here.
    EXPECT_NEAR(anchored(manual).y, 50.0f, 2.0f);
    t.run(0.5);
    EXPECT_NEAR(anchored(manual).y, 0.0f, 2.0f); // and back down: a bob without end
}

TEST_F(TweenEffectsTest, LeftArrowEffectNudgesAfterItsDelay) {
    GameObject& o = element();
    auto& fx = o.add<LeftArrowEffect>();
    fx.Xpos = 30.0f;
    t.run(0.2);
    EXPECT_FLOAT_EQ(anchored(o).x, 0.0f);
    // Completes a delay of 0.25 s and then the 0.5 s outward move, so the element is at its full
    // 30.
    t.run(0.05 + 0.5);
    EXPECT_NEAR(anchored(o).x, 30.0f, 1.0f);
    t.run(0.25);
    EXPECT_NEAR(anchored(o).x, 15.0f, 1.0f); // eased: halfway back at half the time
    t.run(0.25);
    EXPECT_NEAR(anchored(o).x, 0.0f, 1.0f);
}

TEST_F(TweenEffectsTest, PressEffectShrinksOnPressAndSpringsBackOnRelease) {
    GameObject& o = element("PressButton");
    auto& fx = o.add<PressEffect>();
    fx.minScale = {0.8f, 0.8f};
    fx.maxScale = {1.0f, 1.0f};
    // The effect creates its trigger by the end of the first frame; before that there would be
    // nothing to inspect or press.
    t.frames(1);
    const auto* trigger = o.get<engine::PointerEventTrigger>();
    ASSERT_NE(trigger, nullptr);
    ASSERT_EQ(trigger->triggers.size(), 3u);
    EXPECT_EQ(trigger->triggers[0].event, engine::PointerEvent::Down);
    EXPECT_EQ(trigger->triggers[1].event, engine::PointerEvent::Exit);
    EXPECT_EQ(trigger->triggers[2].event, engine::PointerEvent::Up);

    auto& in = t->input();
    in.setPointer(true, {270.0f, 480.0f});
    t.run(0.35);
    // The scales have two components, so z goes to 0 on the press and stays 0 after the release
    // instead of returning to 1.
    expectVec(scaleOf(o), {0.8f, 0.8f, 0.0f});
    in.setPointer(false, {270.0f, 480.0f});
    t.run(0.35);
    expectVec(scaleOf(o), {1.0f, 1.0f, 0.0f});
}

TEST_F(TweenEffectsTest, PressEffectLeavesAnExistingTriggerAlone) {
    GameObject& o = element();
    auto& own = o.add<engine::PointerEventTrigger>();
    // With a trigger already present the effect adds no entries of its own, so the press below
    // reaches this empty handler and nothing shrinks.
    own.add(engine::PointerEvent::Down, [] {});
    o.add<PressEffect>();
    t.frames(1);
    EXPECT_EQ(own.triggers.size(), 1u);
    t->input().setPointer(true, {270.0f, 480.0f});
    t.run(0.5);
    expectVec(scaleOf(o), {1.0f, 1.0f, 1.0f}, 0.0f);
}

// Shared by the click listeners, which can use it without capturing it because it lives at
// namespace scope. It outlasts a single test, so it is cleared before use.
std::vector<std::string> g_clicks;

TEST_F(TweenEffectsTest, ButtonInvokerFiresTheOthersInOrderSkippingEmptyEntries) {
    g_clicks.clear();
    auto makeButton = [&](const std::string& name) -> engine::Button& {
        auto& b = element(name).add<engine::Button>();
        // The name is captured by copy, since the listener runs long after the parameter it came
        // from has gone.
        b.onClick.addListener([name] { g_clicks.push_back(name); });
        return b;
    };
    engine::Button& first = makeButton("First");
    engine::Button& gone = makeButton("Gone");
    engine::Button& second = makeButton("Second");
    GameObject& o = element("Invoker");
    auto& own = o.add<engine::Button>();
    // The two kinds of listener behave differently: the bound one survives the invoker's
    // activation, the added one is replaced.
    own.onClick.bind([] { g_clicks.push_back("scene-bound"); });
    own.onClick.addListener([] { g_clicks.push_back("stale run-time listener"); });
    o.setActive(false);
    auto& invoker = o.add<ButtonInvoker>();
    // The list holds an empty entry and a button that is destroyed before the invoker runs. Both
    // must be skipped without ending the round, so Second still fires.
    invoker._buttons = {&first, nullptr, &gone, &second};
    t->destroy(gone.gameObject());
    t.frames(1);
    o.setActive(true); // activation replaces the run-time listeners with invoke

    invoker.invoke();
    // Calling invoke directly fires the listed buttons but not the invoker's own click, so
    // "scene-bound" is absent here and comes first after the real click below.
    EXPECT_EQ(g_clicks, (std::vector<std::string>{"First", "Second"}));
    g_clicks.clear();
    t->input().setPointer(true, {270.0f, 480.0f}); // the invoker is the topmost element
    t.frames(1);
    t->input().setPointer(false, {270.0f, 480.0f});
    t.frames(1);
    EXPECT_EQ(g_clicks, (std::vector<std::string>{"scene-bound", "First", "Second"}));
}

} // namespace
