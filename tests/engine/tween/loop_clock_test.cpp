/*
 * Feeds a LoopClock fixed time steps by hand and checks, for each loop mode, what advance()
 * returns and which part of the duration fraction() then gives.
 */
#include "engine/tween/loop_clock.h"

#include <gtest/gtest.h>

using engine::LoopClock;
using engine::LoopMode;

TEST(LoopClock, OnceStopsAtTheEnd) {
    LoopClock c;
    EXPECT_FALSE(c.advance(0.6f, 1.0f, LoopMode::Once));
    EXPECT_FLOAT_EQ(c.fraction(1.0f), 0.6f);
    EXPECT_TRUE(c.advance(0.6f, 1.0f, LoopMode::Once));
    EXPECT_FLOAT_EQ(c.fraction(1.0f), 1.0f);
    EXPECT_TRUE(c.advance(5.0f, 1.0f, LoopMode::Once));
    EXPECT_FLOAT_EQ(c.fraction(1.0f), 1.0f);
}

TEST(LoopClock, RestartWrapsAndKeepsTheLeftover) {
    LoopClock c;
    EXPECT_FALSE(c.advance(0.75f, 1.0f, LoopMode::Restart));
    // 0.75 + 0.5 makes 1.25 durations; the 0.25 past the end is carried into the next round, not
    // dropped.
    EXPECT_FALSE(c.advance(0.5f, 1.0f, LoopMode::Restart));
    EXPECT_NEAR(c.fraction(1.0f), 0.25f, 1e-6f);
    EXPECT_FALSE(c.advance(10.0f, 1.0f, LoopMode::Restart)); // never finishes
    EXPECT_NEAR(c.fraction(1.0f), 0.25f, 1e-4f);
}

TEST(LoopClock, PingPongReflectsAtEachEnd) {
    struct Step {
        float dt;
        float fraction;
    };
    // Duration 1: out to 0.8, back past the end to 0.7, down to 0.1, past the start to 0.3...
    const Step steps[] = {{0.8f, 0.8f}, {0.5f, 0.7f}, {0.6f, 0.1f}, {0.4f, 0.3f}, {2.0f, 0.3f}, {1.0f, 0.7f}};
    LoopClock c;
    // One clock runs through all steps, so each result builds on the last. The 2.0 step is a whole
    // round trip and leaves 0.3 as it was; the final 1.0 mirrors it to 0.7.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.fraction);
        EXPECT_FALSE(c.advance(s.dt, 1.0f, LoopMode::PingPong));
        EXPECT_NEAR(c.fraction(1.0f), s.fraction, 1e-5f);
    }
}

TEST(LoopClock, ZeroDurationSitsAtTheTarget) {
    for (LoopMode mode : {LoopMode::Once, LoopMode::Restart, LoopMode::PingPong}) {
        LoopClock c;
        // With no length to play, Once ends on its first advance, while the looping modes still
        // report false.
        EXPECT_EQ(c.advance(0.016f, 0.0f, mode), mode == LoopMode::Once);
        EXPECT_FLOAT_EQ(c.fraction(0.0f), 1.0f);
    }
}
