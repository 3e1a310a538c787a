// The tween module driven by the real engine: loop modes, delays, ids,
// pause/resume/cancel, callbacks and tweens whose object goes away.
#include "engine/tween/tweens.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ui/rect_transform.h"
#include "platform/log.h"
#include "support/test_engine.h"

namespace {

using engine::GameObject;
using engine::Tweens;
using engine::TweenType;
using testing_support::TestEngine;

// Each test starts tweens through the engine's own Tweens and then runs whole frames, so results
// depend on the real frame order and not on a clock set by hand.
class TweensTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.load("T", [this](engine::Engine& e) {
            obj = &e.create("Thing");
            rect = &e.create("Rect").add<engine::RectTransform>();
        });
        tweens = &Tweens::of(t.engine());
    }

    // The scale starts at 1, so a tween to 3 reads 2 at its halfway point.
    float x() const { return obj->transform().localScale().x; }
    /// Frames of 1/60 s; a tween started before them has moved i/60 s after i frames.
    void frames(int n) { t.frames(n); }

    // Holds the engine that the three raw pointers below reach into; SetUp fills them, and obj
    // dangles once a test has destroyed the object.
    TestEngine t;
    GameObject* obj = nullptr;
    engine::RectTransform* rect = nullptr;
    Tweens* tweens = nullptr;
};

TEST_F(TweensTest, OncePlaysToTheTargetThenCompletesOnce) {
    int completed = 0;
    std::vector<float> updates;
    auto* u = &updates;
    auto* c = &completed;
    const auto id = tweens->scale(*obj, {3.0f, 3.0f, 3.0f}, 1.0f)
                        .setOnUpdate([u](float f) { u->push_back(f); })
                        .setOnComplete([c] { ++*c; })
                        .id();
    frames(30);
    EXPECT_NEAR(x(), 2.0f, 1e-3f);
    EXPECT_TRUE(tweens->isTweening(id));
    // 61 frames in all, one more than the 1 s needs, so rounding in the summed 1/60 s steps cannot
    // leave the tween just short of its end.
    frames(31);
    EXPECT_FLOAT_EQ(x(), 3.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(updates.back(), 1.0f);
    EXPECT_FALSE(tweens->isTweening(id));
    frames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens->count(), 0u);
}

TEST_F(TweensTest, LoopModesFromTheSharedList) {
    // The expected course of one loop type. The same enum also names easings, and as a loop type
    // every easing listed here restarts.
    struct Case {
        TweenType loop;
        float at125;  // x at 1.25 s of a 0 -> 10 tween lasting 1 s
        float at175;  // and at 1.75 s
        bool running; // still going at 3 s
    };
    const Case cases[] = {
        {TweenType::Once, 10.0f, 10.0f, false},
        {TweenType::PingPong, 7.5f, 2.5f, true},
        {TweenType::Linear, 2.5f, 7.5f, true},   // an easing name restarts without end
        {TweenType::OutBack, 2.5f, 7.5f, true},  // whatever name it is
        {TweenType::Keyframed, 2.5f, 7.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::tweenTypeName(c.loop)));
        // The tween starts from wherever the rect stands, and the case before leaves it elsewhere,
        // so each case has to go back to 0.
        rect->anchoredPosition = {0.0f, 0.0f, 0.0f};
        int completed = 0;
        auto* done = &completed;
        const auto id = tweens->moveAnchoredX(*rect, 10.0f, 1.0f)
                            .setLoopType(c.loop)
                            .setOnComplete([done] { ++*done; })
                            .id();
        // 75 frames are 1.25 s: PingPong is a quarter of the way back, 10 - 2.5 = 7.5, while a
        // restarting tween is a quarter of the way out, 2.5.
        frames(75);
        EXPECT_NEAR(rect->anchoredPosition.x, c.at125, 1e-2f);
        frames(30);
        EXPECT_NEAR(rect->anchoredPosition.x, c.at175, 1e-2f);
        frames(75);
        EXPECT_EQ(tweens->isTweening(id), c.running);
        EXPECT_EQ(completed, c.running ? 0 : 1);
        // Looping tweens would otherwise run on into the next case, moving the same rect and
        // holding a pointer to a `completed` that is gone. For Once the id has already ended and
        // the call does nothing.
        tweens->cancel(id);
    }
}

TEST_F(TweensTest, EasingShapesTheWayWithoutSnapping) {
    rect->anchoredPosition = {0.0f, 0.0f, 0.0f};
    tweens->moveAnchoredY(*rect, 10.0f, 1.0f).setEase(TweenType::OutBack);
    float highest = 0.0f;
    // Looks at every frame, because the overshoot is over by the end and the final value alone
    // would fit any easing.
    for (int i = 0; i < 61; ++i) {
        frames(1);
        highest = std::max(highest, rect->anchoredPosition.y);
    }
    EXPECT_GT(highest, 10.5f); // overshoots, then settles
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 10.0f);

    rect->anchoredPosition.y = 0.0f;
    // The middle key puts 0.25 at half the time, so after 30 of 60 frames y is 0.25 * 10 = 2.5,
    // where an even pace would give 5.
    const engine::Curve halfThenAll{{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.25f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    tweens->moveAnchoredY(*rect, 10.0f, 1.0f).setEase(halfThenAll);
    frames(30);
    EXPECT_NEAR(rect->anchoredPosition.y, 2.5f, 0.05f);
}

TEST_F(TweensTest, DelayHoldsStillAndReadsTheStartWhenItEnds) {
    obj->transform().setPosition({0.0f, 0.0f, 0.0f});
    tweens->move(*obj, {0.0f, 0.0f, 10.0f}, 1.0f).setDelay(0.5f);
    // The delay lasts 30 frames, so 20 are still inside it.
    frames(20);
    EXPECT_FLOAT_EQ(obj->transform().position().z, 0.0f);
    obj->transform().setPosition({0.0f, 0.0f, 4.0f}); // moved by someone else while waiting
    // 10 frames use up the delay and 30 play half the tween: 4 + 6 * 0.5 = 7. A start read when
    // move() was called would give 5 instead.
    frames(10 + 30);
    EXPECT_NEAR(obj->transform().position().z, 7.0f, 0.05f); // halfway from 4 to 10
}

TEST_F(TweensTest, PauseResumeAndCancelById) {
    int completed = 0;
    auto* c = &completed;
    const auto id = tweens->scale(*obj, {2.0f, 2.0f, 2.0f}, 1.0f).setOnComplete([c] { ++*c; }).id();
    frames(30);
    tweens->pause(id);
    EXPECT_TRUE(tweens->isPaused(id));
    const float held = x();
    // Paused time must not count: the 30 frames before and the 15 after make 45 of 60, so the
    // scale ends at 1.75.
    frames(60);
    EXPECT_FLOAT_EQ(x(), held);
    tweens->resume(id);
    frames(15);
    EXPECT_NEAR(x(), 1.75f, 1e-3f);
    tweens->cancel(id);
    EXPECT_FALSE(tweens->isTweening(id));
    frames(60);
    EXPECT_NEAR(x(), 1.75f, 1e-3f); // left where it was, no completion
    EXPECT_EQ(completed, 0);
}

TEST_F(TweensTest, EndedIdsNeverReachTheirSlotsNextTween) {
    const auto first = tweens->scale(*obj, {2.0f, 2.0f, 2.0f}, 0.1f).id();
    // 0.1 s is 6 frames, so the first tween is over and its slot is free for the second.
    frames(10);
    ASSERT_FALSE(tweens->isTweening(first));
    const auto second = tweens->scale(*obj, {5.0f, 5.0f, 5.0f}, 1.0f).id();
    EXPECT_NE(first, second);
    // A stale id must be ignored even when its old slot is in use again; otherwise a caller that
    // kept an id too long would stop a stranger's tween.
    tweens->cancel(first);
    tweens->pause(first);
    frames(1);
    EXPECT_TRUE(tweens->isTweening(second));
    EXPECT_FALSE(tweens->isPaused(second));
    EXPECT_GT(x(), 2.0f);
}

TEST_F(TweensTest, IdsArePositiveDistinctAndNeverTheLargestInt) {
    // Holds all 50 * 40 = 2000 ids. Slots are reused between rounds, so a slot's number alone
    // could not keep them distinct.
    std::set<engine::TweenId> seen;
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 40; ++i) {
            const auto id = tweens->value(0.0f, 1.0f, 0.0f).id();
            EXPECT_GT(id, 0);
            EXPECT_NE(id, INT_MAX);
            EXPECT_TRUE(seen.insert(id).second) << "id " << id << " issued twice";
        }
        frames(1); // the zero-length tweens end and their slots are reused
    }
    // Calls on ids that were never issued are ignored.
    tweens->cancel(0);
    tweens->pause(-5);
    tweens->resume(INT_MAX);
    EXPECT_FALSE(tweens->isTweening(INT_MAX));
}

TEST_F(TweensTest, DestroyedObjectEndsItsTweensSilently) {
    // Both callbacks count here, so a late update and a late completion would each show.
    int calls = 0;
    auto* c = &calls;
    const auto id = tweens->scale(*obj, {2.0f, 2.0f, 2.0f}, 1.0f)
                        .setOnUpdate([c](float) { ++*c; })
                        .setOnComplete([c] { ++*c; })
                        .id();
    frames(5);
    const int before = calls;
    t->destroy(*obj);
    frames(1); // destroyed at the end of this frame; already skipped in it
    EXPECT_EQ(calls, before);
    EXPECT_FALSE(tweens->isTweening(id));
    frames(100);
    EXPECT_EQ(calls, before);
}

class Counter : public engine::Component {
public:
    int ticks = 0;
};

TEST_F(TweensTest, OwnerDestroyedEndsTheTweenBeforeItCallsBack) {
    GameObject& ownerObject = t->create("Owner");
    Counter& counter = ownerObject.add<Counter>();
    Counter* raw = &counter;
    // A value tween moves no object whose end could stop it, so ownedBy ties it to the counter.
    // Without that the callback would write through `raw` after the component is destroyed.
    const auto id = tweens->value(0.0f, 1.0f, 5.0f).setOnUpdate([raw](float) { ++raw->ticks; }).ownedBy(counter).id();
    frames(3);
    EXPECT_EQ(counter.ticks, 3);
    t->destroy(ownerObject);
    frames(3);
    EXPECT_FALSE(tweens->isTweening(id));
}

TEST_F(TweensTest, MoveZLeavesXAndYToOthers) {
    obj->transform().setPosition({0.0f, 1.0f, 0.0f});
    // Adds 0.1 to x in each of the 30 frames, 3.0 in all. If moveZ wrote back a whole position
    // remembered from its start, these steps would be lost.
    tweens->moveZ(*obj, 6.0f, 1.0f).setOnUpdate([o = obj](float) {
        auto p = o->transform().position();
        o->transform().setPosition({p.x + 0.1f, p.y, p.z});
    });
    frames(30);
    const auto p = obj->transform().position();
    EXPECT_NEAR(p.x, 3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_NEAR(p.z, 3.0f, 1e-3f);
}

// A chain like the player's walk: each completion starts the next step.
struct Chain {
    // The callback keeps `this`, so a Chain has to stay at its address while a step is running.
    Tweens* tweens;
    GameObject* obj;
    int steps = 0;
    void next() {
        ++steps;
        // Each target is measured from where the object stands now, so the walk goes on by 1 from
        // the end of the previous step.
        const float z = obj->transform().position().z + 1.0f;
        tweens->moveZ(*obj, z, 0.25f).setOnComplete([this] { next(); });
    }
};

TEST_F(TweensTest, ACompletionMayStartTheNextTweenWhichMovesFromTheNextFrame) {
    Chain chain{tweens, obj};
    chain.next();
    // 0.25 s is 15 frames. The completion calls next(), which makes steps 2, but the new tween
    // does not move in the frame that started it, so z is exactly 1.
    frames(15); // the first step completes here; the second is waiting
    EXPECT_EQ(chain.steps, 2);
    EXPECT_FLOAT_EQ(obj->transform().position().z, 1.0f);
    frames(1);
    EXPECT_GT(obj->transform().position().z, 1.0f);
    frames(200);
    EXPECT_EQ(tweens->count(), 1u); // one step at a time, the pool does not grow with the chain
}

TEST_F(TweensTest, AThrowingCallbackEndsOnlyItsTween) {
    std::vector<std::string> lines;
    // The sink holds a reference to `lines`, and setSink hands back the one it replaces.
    auto previous = platform::log::setSink([&](platform::log::Level, std::string_view m) { lines.emplace_back(m); });
    const auto bad = tweens->value(0.0f, 1.0f, 1.0f).setOnUpdate([](float) { throw std::runtime_error("boom"); }).id();
    const auto good = tweens->scale(*obj, {2.0f, 2.0f, 2.0f}, 1.0f).id();
    frames(2);
    // Restored before the checks, since a failing ASSERT leaves the test at once and would leave a
    // sink pointing at a dead local.
    platform::log::setSink(previous);
    EXPECT_FALSE(tweens->isTweening(bad));
    EXPECT_TRUE(tweens->isTweening(good));
    // Two frames ran but only one line was logged: the first throw ended the tween, so its
    // callback was not called again.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("boom"), std::string::npos);
}

TEST_F(TweensTest, KeepsRunningWhileTheObjectIsInactive) {
    tweens->scale(*obj, {2.0f, 2.0f, 2.0f}, 1.0f);
    // Inactive is not destroyed: the scale still gets halfway from 1 to 2 in 30 frames.
    obj->setActive(false);
    frames(30);
    EXPECT_NEAR(x(), 1.5f, 1e-3f);
}

} // namespace
