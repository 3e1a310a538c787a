// The fade effects on real interface elements, frame by frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/effects/fade_effect_for_self_plus_child.h"
#include "game/effects/fade_out_fade_in_effect.h"
#include "game/effects/fade_out_fade_in_text_effect.h"
#include "game/effects/image_single_fade_in_out_effect.h"
#include "support/test_engine.h"

namespace {

using engine::GameObject;
using platform::Color;
using testing_support::TestEngine;

// The channels are compared one by one without stopping at the first failure, so a wrong tint and
// a wrong alpha are both reported. The default tolerance of 1e-4 absorbs rounding added up over
// many steps but is far below one fade step of 0.005, so a fade one step off still fails.
void expectColor(const Color& actual, const Color& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// The tests share one pattern: SetUp builds a scene with a bare canvas, a test hangs elements
// under it, adds an effect, starts it by a call or by activation, and then advances time itself.
// Nothing moves between two explicit frames, so exact step counts can be asserted.
class FadeEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The builder fills in canvas, which element and label use as their default parent, so the
        // scene has to be loaded before either helper is called.
        t.load("Fades", [this](engine::Engine& e) {
            canvas = &e.create("Canvas");
            canvas->add<engine::Canvas>();
        });
        t.frames(1);
    }

    /// An interface element with an image of that colour, and a button when asked.
    GameObject& element(Color color, bool withButton = false, GameObject* parent = nullptr) {
        GameObject& o = t->create("Element", parent ? parent : canvas);
        o.add<engine::RectTransform>().size = {200.0f, 200.0f};
        o.add<engine::Image>().color = color;
        if (withButton) o.add<engine::Button>();
        return o;
    }
    GameObject& label(Color color, GameObject* parent = nullptr) {
        GameObject& o = t->create("Label", parent ? parent : canvas);
        o.add<engine::RectTransform>().size = {200.0f, 80.0f};
        o.add<engine::TextLabel>().color = color;
        return o;
    }
    /// Frames until the component's fade has ended (at most `limit`).
    template <class T> int framesUntilDone(T& fx, float dt = TestEngine::kStep, int limit = 2000) {
        // Polls the running flag after each frame. A fade that has already ended gives 0, and one
        // that doesn't end gives the limit, so the caller's comparison fails instead of the test
        // hanging.
        int n = 0;
        while (fx.isCorotineRunning && n < limit) {
            t->frame(dt);
            ++n;
        }
        return n;
    }

    TestEngine t;
    GameObject* canvas = nullptr;
};

// The alpha moves per frame and not per second, so the frame count is the same at different frame
// lengths. Lowering the ceiling from 0.9 to 0.5 saves 0.4 / 0.005 = 80 steps, hence 181 - 80 = 101
// frames.
TEST_F(FadeEffectsTest, AFadeInFromNothingEndsJustAboveTheCeilingOneStepAFrame) {
    struct Case {
        const char* name;
        float maxAlpha;
        // Length of a frame in seconds. The same 181 frames take about 6 s at 30 frames a second
        // and about 1.3 s at 144.
        float dt;
        int frames;
    };
    const Case cases[] = {
        {"the default ceiling", 0.9f, TestEngine::kStep, 181},
        {"at 30 frames a second", 0.9f, 1.0f / 30.0f, 181},
        {"at 144 frames a second", 0.9f, 1.0f / 144.0f, 181},
        {"a lower ceiling", 0.5f, TestEngine::kStep, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = element({1, 1, 1, 0}, true);
        // Starts blocked, so that the check after the fade proves the fade itself switched the
        // button on.
        o.get<engine::Button>()->interactable = false;
        auto& fx = o.add<FadeOutFadeInEffect>();
        fx.maxAlpha = c.maxAlpha;
        int ups = 0;
        fx.CallOnColorUpComplete = [&] { ++ups; };
        fx.ColorUp();
        EXPECT_NEAR(o.get<engine::Image>()->color.a, 0.005f, 1e-6f); // the first step runs within the call
        EXPECT_EQ(framesUntilDone(fx, c.dt), c.frames);
        const float a = o.get<engine::Image>()->color.a;
        // The end value is not clamped to the ceiling: the last step passes it by at most 0.005,
        // and the extra 0.0001 allows for rounding.
        EXPECT_GT(a, c.maxAlpha);
        EXPECT_LT(a, c.maxAlpha + 0.0051f);
        EXPECT_TRUE(o.get<engine::Button>()->interactable);
        // Frames after the end would reveal a second callback or a fade still moving the alpha.
        t.frames(30);
        EXPECT_EQ(ups, 1);
        EXPECT_EQ(o.get<engine::Image>()->color.a, a);
        t->destroy(o);
        t.frames(1);
    }
}

TEST_F(FadeEffectsTest, ColorDownJumpsToTheRecordedColourThenFadesOutWithTheButtonBlocked) {
    GameObject& o = element({1, 0, 0, 0.6f}, true);
    // The effect records the colour when it is added, here with alpha 0.6. That is why the later
    // change to 0.2 does not affect where ColorDown begins.
    auto& fx = o.add<FadeOutFadeInEffect>();
    fx.blendColor = true;
    fx.colorToBlend = {0, 0, 1, 1};
    int downs = 0;
    fx.CallOnColorDownComplete = [&] { ++downs; };
    o.get<engine::Image>()->color.a = 0.2f; // changed since it was recorded
    fx.ColorDown();
    // Red, green and blue come from colorToBlend, but the alpha comes from the recorded colour:
    // 0.6 less the first step of 0.005, which runs within the call, is 0.595.
    expectColor(o.get<engine::Image>()->color, {0, 0, 1, 0.595f});
    EXPECT_FALSE(o.get<engine::Button>()->interactable);
    const int frames = framesUntilDone(fx);
    EXPECT_NEAR(frames, 120, 1); // 0.6 in steps of 0.005, give or take the rounding
    EXPECT_LE(o.get<engine::Image>()->color.a, 0.0f);
    // The fade may end slightly below zero, by up to one step, so code reading this alpha can't
    // count on it being exactly 0.
    EXPECT_GT(o.get<engine::Image>()->color.a, -0.0051f);
    EXPECT_FALSE(o.get<engine::Button>()->interactable);
    t.frames(10);
    EXPECT_EQ(downs, 1);
}

TEST_F(FadeEffectsTest, ASecondColorUpDuringAFadeIsIgnoredExceptByTheTextFade) {
    GameObject& picture = element({1, 1, 1, 0});
    auto& imageFade = picture.add<FadeOutFadeInEffect>();
    GameObject& words = label({1, 1, 1, 0});
    auto& textFade = words.add<FadeOutFadeInTextEffect>();
    imageFade.ColorUp();
    textFade.ColorUp();
    t.frames(10);
    imageFade.ColorUp();
    textFade.ColorUp();
    t.frames(10);
    // One step in the call and 20 frames give 21 steps, or 0.105. The text has 11 steps by the
    // second call, which adds a step at once and a second fade beside the first: 0.055 + 0.005 +
    // 10 * 0.01 = 0.16.
    EXPECT_NEAR(picture.get<engine::Image>()->color.a, 0.005f * 21, 1e-4f); // one fade
    EXPECT_NEAR(words.get<engine::TextLabel>()->color.a, 0.005f * 11 + 0.005f + 0.01f * 10, 1e-4f); // then two
}

TEST_F(FadeEffectsTest, ColorUpOnAHiddenObjectTriesOnceMoreTwoSecondsLater) {
    struct Case {
        const char* name;
        double shownAt; // seconds after ColorUp; < 0: never
        bool fadesIn;
    };
    const Case cases[] = {
        {"shown a second later", 1.0, true},
        {"shown after the retry", 3.0, false},
        {"never shown", -1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = element({1, 1, 1, 0});
        auto& fx = o.add<FadeOutFadeInEffect>();
        // Hidden before ColorUp, so the first attempt finds an inactive object and the fade
        // depends on the single retry.
        o.setActive(false);
        fx.ColorUp();
        for (double time = 0; time < 4.0; time += TestEngine::kStep) {
            if (c.shownAt >= 0 && time >= c.shownAt && !o.activeSelf()) o.setActive(true);
            // Also holds for the object shown after one second: becoming visible does not start
            // the fade, the retry does. Stopping at 1.95 keeps the check clear of the frame in
            // which the retry falls due.
            if (time < 1.95) EXPECT_EQ(o.get<engine::Image>()->color.a, 0.0f);
            t.frames(1);
        }
        EXPECT_EQ(o.get<engine::Image>()->color.a > 0.0f, c.fadesIn);
        t->destroy(o);
        t.frames(1);
    }
}

TEST_F(FadeEffectsTest, AnAutoFadeHidesItsImageWhenHiddenAndStartsAgainWhenShown) {
    struct Case {
        const char* name;
        // A fade-in takes 181 frames, so 300 lies beyond the first one and 60 falls inside it.
        int hiddenAfter; // frames after the first showing
        bool fadesAgain; // a fade-in stopped half way leaves the fade marked running, so the next ColorUp is ignored
    };
    const Case cases[] = {{"hidden while glowing", 300, true}, {"hidden during the fade-in", 60, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = element({1, 1, 1, 0});
        // Activation starts the automatic fade, so the object is hidden while the effect is added
        // and its flags are set.
        o.setActive(false);
        auto& fx = o.add<FadeOutFadeInEffect>();
        fx.isSIsAudtoFadeInFadeOut = true;
        fx.continueGlowing = true;
        o.setActive(true);
        t.frames(c.hiddenAfter);
        o.setActive(false);
        // No frame runs between hiding and this check: the alpha is cleared as part of the
        // deactivation.
        EXPECT_EQ(o.get<engine::Image>()->color.a, 0.0f);
        o.setActive(true);
        t.frames(5);
        EXPECT_EQ(o.get<engine::Image>()->color.a > 0.0f, c.fadesAgain);
        t->destroy(o);
        t.frames(1);
    }
}

TEST_F(FadeEffectsTest, AnAutoFadeOutFollowsTheFadeInAndReportsBothOnce) {
    GameObject& o = element({1, 1, 1, 0}, true);
    auto& fx = o.add<FadeOutFadeInEffect>();
    fx.isAutoFadeOut = true;
    int ups = 0, downs = 0;
    fx.CallOnColorUpComplete = [&] { ++ups; };
    fx.CallOnColorDownComplete = [&] { ++downs; };
    fx.ColorUp();
    // 181 frames for the rise, 182 for the fall from just above 0.9, and ten to spare in which a
    // repeated callback would show.
    t.frames(181 + 182 + 10);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_LE(o.get<engine::Image>()->color.a, 0.0f);
    EXPECT_FALSE(o.get<engine::Button>()->interactable);
}

TEST_F(FadeEffectsTest, TheGroupFadeTurnsEverythingWhiteWhileFadingAndMakeColorDefultRestoresIt) {
    GameObject& group = element({1, 0, 0, 1});
    GameObject& child = element({0, 1, 0, 0.5f}, false, &group);
    GameObject& hiddenChild = element({0, 0, 1, 1}, false, &group);
    hiddenChild.setActive(false);
    GameObject& words = label({0.2f, 0.2f, 0.2f, 1}, &group);
    group.setActive(false);
    auto& fx = group.add<FadeEffectForSelfPlusChild>();
    group.setActive(true);
    // Group, child and hidden child make three, so inactive children are collected too. The counts
    // are asserted because the colour checks below rely on these elements being in the fade.
    ASSERT_EQ(fx.img.size(), 3u);
    ASSERT_EQ(fx.texts.size(), 1u);

    fx.ColorUp(); // the shared alpha starts above the ceiling: done at once, nothing changed
    EXPECT_FALSE(fx.isCorotineRunning);
    expectColor(child.get<engine::Image>()->color, {0, 1, 0, 0.5f});

    // One alpha is shared by the whole group: one step in the call and ten frames give 1 - 11 *
    // 0.005 = 0.945, even for the child that began at 0.5.
    fx.ColorDown();
    t.frames(10);
    for (const Color& c : {group.get<engine::Image>()->color, child.get<engine::Image>()->color,
                           hiddenChild.get<engine::Image>()->color, words.get<engine::TextLabel>()->color})
        expectColor(c, {1, 1, 1, 1.0f - 0.005f * 11});

    // Restores each element's own recorded colour, alpha included, within the call.
    fx.MakeColorDefult();
    expectColor(group.get<engine::Image>()->color, {1, 0, 0, 1});
    expectColor(child.get<engine::Image>()->color, {0, 1, 0, 0.5f});
    expectColor(hiddenChild.get<engine::Image>()->color, {0, 0, 1, 1});
    expectColor(words.get<engine::TextLabel>()->color, {0.2f, 0.2f, 0.2f, 1});
    t.frames(10);
    expectColor(child.get<engine::Image>()->color, {0, 1, 0, 0.5f}); // the fade is stopped
}

TEST_F(FadeEffectsTest, AGlowingGroupRestsASecondBeforeItFirstFadesDown) {
    GameObject& group = element({1, 0, 0, 1});
    group.setActive(false);
    auto& fx = group.add<FadeEffectForSelfPlusChild>();
    fx.isSIsAudtoFadeInFadeOut = true;
    fx.continueGlowing = true;
    group.setActive(true);
    // Still inside the one-second rest, so the original red is untouched. The next 0.3 s end at
    // 1.2 s, when the fade down has begun.
    t.run(0.9);
    expectColor(group.get<engine::Image>()->color, {1, 0, 0, 1});
    t.run(0.3);
    const Color c = group.get<engine::Image>()->color;
    EXPECT_EQ(c.g, 1.0f); // white
    EXPECT_LT(c.a, 1.0f);
}

TEST_F(FadeEffectsTest, TheSingleFadeHidesItsObjectAfter182FramesAndPlaysOnEveryShowing) {
    GameObject& o = element({1, 0.8f, 0.2f, 1});
    o.setActive(false);
    o.add<ImageSingleFadeInOutEffect>();
    // The second showing proves that activation restarts the fade at 0.01, whatever the first one
    // left behind.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        o.setActive(true);
        expectColor(o.get<engine::Image>()->color, {1, 0.8f, 0.2f, 0.01f});
        float peak = 0;
        // The peak is sampled frame by frame because the turning point lies somewhere inside the
        // run. Frame 181 still finds the object active and the next one hides it.
        for (int i = 0; i < 181; ++i) {
            t.frames(1);
            peak = std::max(peak, o.get<engine::Image>()->color.a);
        }
        EXPECT_TRUE(o.activeSelf());
        EXPECT_NEAR(peak, 0.91f, 1e-3f);
        t.frames(1);
        EXPECT_FALSE(o.activeSelf());
        EXPECT_NEAR(o.get<engine::Image>()->color.a, 0.0f, 1e-3f);
    }
}

} // namespace
