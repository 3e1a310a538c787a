/*
 * Checks keyframe curves at and beyond their end keys, between keys, and after keys arrive out of
 * order.
 */
#include "engine/tween/curve.h"

#include <gtest/gtest.h>

using engine::Curve;

TEST(Curve, HoldsEndValuesOutsideItsKeys) {
    const Curve c{{0.2f, 1.0f, 0.0f, 0.0f}, {0.8f, 3.0f, 0.0f, 0.0f}};
    EXPECT_FLOAT_EQ(c.evaluate(-1.0f), 1.0f);
    EXPECT_FLOAT_EQ(c.evaluate(0.2f), 1.0f);
    EXPECT_FLOAT_EQ(c.evaluate(0.8f), 3.0f);
    EXPECT_FLOAT_EQ(c.evaluate(5.0f), 3.0f);
    // A curve without keys gives zero instead of failing.
    EXPECT_FLOAT_EQ(Curve{}.evaluate(0.5f), 0.0f);
}

TEST(Curve, SegmentsFollowTheirTangents) {
    // Linear tangents give a straight line; flat tangents the smooth S.
    const Curve line = Curve::linear(0.0f, 0.0f, 2.0f, 4.0f);
    EXPECT_NEAR(line.evaluate(0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(line.evaluate(1.5f), 3.0f, 1e-5f);
    const Curve s = Curve::easeInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(s.evaluate(0.5f), 0.5f, 1e-5f);
    // With flat tangents the value is 3t² - 2t³, here 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(s.evaluate(0.25f), 0.15625f, 1e-5f); // smoothstep
}

TEST(Curve, KeysGivenOutOfOrderAreSorted) {
    Curve c{{1.0f, 10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    // The new key lands between the two existing ones, so addKey must keep the order as well as
    // the constructor.
    c.addKey({0.5f, 20.0f, 0.0f, 0.0f});
    ASSERT_EQ(c.keys().size(), 3u);
    EXPECT_FLOAT_EQ(c.keys()[1].time, 0.5f);
    EXPECT_FLOAT_EQ(c.evaluate(0.5f), 20.0f);
    EXPECT_FLOAT_EQ(c.evaluate(0.0f), 0.0f);
}
