/*
 * Checks the easing functions first by rules that hold for whole groups of curves: fixed ends, no
 * jumps, mirror symmetry and limits on overshoot. Single values worked out by hand then pin down
 * the shapes, which those rules alone would leave open. The last tests cover the values that are
 * not plain easings, the loop mode each value stands for, and the conversion to names and back.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/curve.h"
#include "engine/tween/tween_type.h"

using engine::ease;
using engine::TweenType;

namespace {

// The easings that need no curve of their own. Keyframed, Once and PingPong are left out because
// other tests below handle them. A new easing must be added here to be covered by the loops over
// this list.
constexpr TweenType kCurves[] = {
    TweenType::Linear,
    TweenType::InQuad, TweenType::OutQuad, TweenType::InOutQuad,
    TweenType::InCubic, TweenType::OutCubic, TweenType::InOutCubic,
    TweenType::InQuart, TweenType::OutQuart, TweenType::InOutQuart,
    TweenType::InQuint, TweenType::OutQuint, TweenType::InOutQuint,
    TweenType::InSine, TweenType::OutSine, TweenType::InOutSine,
    TweenType::InExpo, TweenType::OutExpo, TweenType::InOutExpo,
    TweenType::InCirc, TweenType::OutCirc, TweenType::InOutCirc,
    TweenType::InBack, TweenType::OutBack, TweenType::InOutBack,
    TweenType::InElastic, TweenType::OutElastic, TweenType::InOutElastic,
    TweenType::InBounce, TweenType::OutBounce, TweenType::InOutBounce,
};

std::string nameOf(TweenType t) { return std::string(engine::tweenTypeName(t)); }

} // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (TweenType type : kCurves) {
        SCOPED_TRACE(nameOf(type));
        // The tolerance is wide enough for an exponential such as 2^(10(t - 1)), which is about
        // 0.00098 at zero and not exactly 0.
        EXPECT_NEAR(ease(type, 0.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(ease(type, 1.0f), 1.0f, 1e-3f);
        // Out of range time is clamped, never extrapolated.
        EXPECT_NEAR(ease(type, -0.5f), ease(type, 0.0f), 1e-6f);
        EXPECT_NEAR(ease(type, 1.5f), ease(type, 1.0f), 1e-6f);
    }
}

TEST(Ease, CurvesAreContinuous) {
    // A wrong branch boundary (bounce, in-out halves) shows as a jump between samples.
    for (TweenType type : kCurves) {
        SCOPED_TRACE(nameOf(type));
        float previous = ease(type, 0.0f);
        for (int i = 1; i <= 1000; ++i) {
            const float v = ease(type, static_cast<float>(i) / 1000.0f);
            // The limit allows for steep but unbroken curves. A quarter circle rises by sqrt(1 -
            // 0.999²), about 0.045, in its first step of 0.001, so a much tighter limit would
            // reject it.
            EXPECT_LT(std::fabs(v - previous), 0.06f) << "at t=" << i / 1000.0f;
            previous = v;
        }
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        TweenType type;
        float t;
        float expected;
    };
    // Some of these by hand: InOutCubic at 0.25 is 4 · 0.25³ = 0.0625; InCirc at 0.6 is 1 - sqrt(1
    // - 0.36) = 0.2; InBack at 0.5 is about -0.088, below zero because it first pulls back.
    const Case cases[] = {
        {TweenType::Linear, 0.3f, 0.3f},
        {TweenType::InQuad, 0.5f, 0.25f},
        {TweenType::OutQuad, 0.5f, 0.75f},
        {TweenType::InCubic, 0.5f, 0.125f},
        {TweenType::OutCubic, 0.5f, 0.875f},
        {TweenType::InOutCubic, 0.25f, 0.0625f},
        {TweenType::InQuart, 0.5f, 0.0625f},
        {TweenType::InQuint, 0.5f, 0.03125f},
        {TweenType::InSine, 0.5f, 1.0f - std::cos(3.14159265f / 4.0f)},
        {TweenType::InOutSine, 0.25f, (1.0f - std::cos(3.14159265f / 4.0f)) / 2.0f},
        {TweenType::InExpo, 0.5f, std::pow(2.0f, -5.0f)},
        {TweenType::InCirc, 0.6f, 0.2f},
        {TweenType::OutBounce, 0.5f, 0.765625f},
        {TweenType::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.type) + " at " + std::to_string(c.t));
        EXPECT_NEAR(ease(c.type, c.t), c.expected, 1e-4f);
    }
}

TEST(Ease, InOutFamiliesAreSymmetric) {
    // The order in each row matters: the checks take index 0 as the in curve, 1 as the out curve
    // and 2 as the in-out curve.
    const TweenType families[][3] = {
        {TweenType::InQuad, TweenType::OutQuad, TweenType::InOutQuad},
        {TweenType::InCubic, TweenType::OutCubic, TweenType::InOutCubic},
        {TweenType::InQuart, TweenType::OutQuart, TweenType::InOutQuart},
        {TweenType::InQuint, TweenType::OutQuint, TweenType::InOutQuint},
        {TweenType::InSine, TweenType::OutSine, TweenType::InOutSine},
        {TweenType::InExpo, TweenType::OutExpo, TweenType::InOutExpo},
        {TweenType::InCirc, TweenType::OutCirc, TweenType::InOutCirc},
        {TweenType::InBack, TweenType::OutBack, TweenType::InOutBack},
        {TweenType::InElastic, TweenType::OutElastic, TweenType::InOutElastic},
        {TweenType::InBounce, TweenType::OutBounce, TweenType::InOutBounce},
    };
    for (const auto& f : families) {
        SCOPED_TRACE(nameOf(f[0]));
        EXPECT_NEAR(ease(f[2], 0.5f), 0.5f, 1e-4f);
        for (float t : {0.1f, 0.3f, 0.45f, 0.7f, 0.9f}) {
            // The out curve is the in curve turned half round. For the quadratic at 0.3 that is 1
            // - 0.7² = 0.51.
            EXPECT_NEAR(ease(f[1], t), 1.0f - ease(f[0], 1.0f - t), 1e-4f) << "t=" << t;
            // The in-out curve is its own mirror image about the middle: the quadratic gives 0.18
            // at 0.3 and 0.82 at 0.7.
            EXPECT_NEAR(ease(f[2], t), 1.0f - ease(f[2], 1.0f - t), 1e-4f) << "t=" << t;
        }
    }
}

TEST(Ease, BackAndElasticOvershootOthersStayInRange) {
    auto range = [](TweenType type) {
        // Starting from 0 and 1 means the result never shrinks below that range, so a bound beyond
        // it can only come from a sample that overshot.
        float lo = 0.0f, hi = 1.0f;
        for (int i = 0; i <= 200; ++i) {
            const float v = ease(type, static_cast<float>(i) / 200.0f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return std::pair{lo, hi};
    };
    EXPECT_GT(range(TweenType::OutBack).second, 1.05f);
    EXPECT_LT(range(TweenType::InBack).first, -0.05f);
    EXPECT_GT(range(TweenType::OutElastic).second, 1.1f);
    EXPECT_LT(range(TweenType::InElastic).first, -0.1f);
    // A selection from several families, not the full list; the small slack below is for rounding.
    for (TweenType type : {TweenType::InOutQuad, TweenType::OutCubic, TweenType::InOutSine, TweenType::OutBounce,
                           TweenType::InCirc, TweenType::InOutExpo}) {
        SCOPED_TRACE(nameOf(type));
        auto [lo, hi] = range(type);
        EXPECT_GE(lo, -1e-5f);
        EXPECT_LE(hi, 1.0f + 1e-5f);
    }
}

TEST(Ease, LoopOnlyValuesAndKeyframedWithoutCurveEaseLinearly) {
    // None of these has a shape of its own here, so time comes back unchanged.
    for (TweenType type : {TweenType::Once, TweenType::PingPong, TweenType::Keyframed}) {
        SCOPED_TRACE(nameOf(type));
        EXPECT_FLOAT_EQ(ease(type, 0.37f), 0.37f);
    }
}

TEST(Ease, KeyframedFollowsTheCurve) {
    // A curve that goes past the target and comes back.
    const engine::Curve curve{{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.5f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    // The flat tangents make the middle key the peak. A result above 1 shows that the curve's
    // value is not clamped, though time is.
    EXPECT_FLOAT_EQ(ease(TweenType::Keyframed, 0.5f, &curve), 1.5f);
    EXPECT_FLOAT_EQ(ease(TweenType::Keyframed, 1.0f, &curve), 1.0f);
}

TEST(TweenTypeList, LoopRoleOfEveryValue) {
    EXPECT_EQ(engine::loopModeOf(TweenType::Once), engine::LoopMode::Once);
    EXPECT_EQ(engine::loopModeOf(TweenType::PingPong), engine::LoopMode::PingPong);
    // Any other value, an easing name included, restarts without end.
    for (TweenType type : kCurves) {
        SCOPED_TRACE(nameOf(type));
        EXPECT_EQ(engine::loopModeOf(type), engine::LoopMode::Restart);
    }
    EXPECT_EQ(engine::loopModeOf(TweenType::Keyframed), engine::LoopMode::Restart);
}

TEST(TweenTypeList, NamesRoundTrip) {
    // Walks the enumeration from zero up to PingPong, so a value placed after PingPong would not
    // be checked.
    for (int i = 0; i <= static_cast<int>(TweenType::PingPong); ++i) {
        const auto type = static_cast<TweenType>(i);
        TweenType back{};
        // The returned flag matters most for the value zero: back starts there, so the comparison
        // alone would pass even if the lookup had found nothing.
        ASSERT_TRUE(engine::tweenTypeFromName(engine::tweenTypeName(type), back)) << i;
        EXPECT_EQ(back, type);
    }
    TweenType unused{};
    EXPECT_FALSE(engine::tweenTypeFromName("easeOutWobble", unused));
}
