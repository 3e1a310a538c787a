/*
 * Computes an eased fraction by clamping the time and switching on the type. Most families define
 * only their accelerating form as a small lambda, and outOf and inOutOf mirror it into the other
 * two, so changing a lambda changes the forms built on it. Bounce is written in its out form and
 * mirrored back instead.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/curve.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;          // overshoot of the back curves (about 10%)
// The in-out form halves its curve, which would halve the overshoot too. With this larger constant
// the curve dips to about -0.2, and half of that is again about 10%.
constexpr float kBackInOut = kBack * 1.525f;

float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The "in" form of a curve mirrored into its "out" and "in-out" forms.
template <class In> float outOf(In in, float t) { return 1.0f - in(1.0f - t); }
// The first half plays the curve at double speed and half height, the second half its mirror
// image; they join at 0.5 because in(1) is 1. With quad, 0.25 gives 0.125 and 0.75 gives 0.875.
template <class In> float inOutOf(In in, float t) {
    return t < 0.5f ? 0.5f * in(2.0f * t) : 1.0f - 0.5f * in(2.0f - 2.0f * t);
}

float inPow(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}

} // namespace

float ease(TweenType type, float t, const Curve* keyframed) {
    t = std::clamp(t, 0.0f, 1.0f);
    const auto quad = [](float x) { return x * x; };
    const auto cubic = [](float x) { return inPow(x, 3); };
    const auto quart = [](float x) { return inPow(x, 4); };
    const auto quint = [](float x) { return inPow(x, 5); };
    const auto sine = [](float x) { return 1.0f - std::cos(x * kPi * 0.5f); };
    // The power alone would give 2^-10, about 0.001, at 0, so the start is set to exactly 0.
    const auto expo = [](float x) { return x <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (x - 1.0f)); };
    const auto circ = [](float x) { return 1.0f - std::sqrt(std::max(0.0f, 1.0f - x * x)); };
    const auto back = [](float x) { return x * x * ((kBack + 1.0f) * x - kBack); };
    const auto backInOut = [](float x) { return x * x * ((kBackInOut + 1.0f) * x - kBackInOut); };
    const auto elastic = [](float x) {
        if (x <= 0.0f || x >= 1.0f) return x <= 0.0f ? 0.0f : 1.0f;
        constexpr float period = 0.3f;
        // A quarter period of shift puts the sine at its peak when x is 1, so the swing arrives at
        // the target just as its amplitude reaches 1.
        const float s = period / 4.0f;
        const float u = x - 1.0f;
        return -std::pow(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * kPi) / period);
    };
    const auto bounce = [](float x) { return 1.0f - outBounce(1.0f - x); };

    switch (type) {
    case TweenType::InQuad: return quad(t);
    case TweenType::OutQuad: return outOf(quad, t);
    case TweenType::InOutQuad: return inOutOf(quad, t);
    case TweenType::InCubic: return cubic(t);
    case TweenType::OutCubic: return outOf(cubic, t);
    case TweenType::InOutCubic: return inOutOf(cubic, t);
    case TweenType::InQuart: return quart(t);
    case TweenType::OutQuart: return outOf(quart, t);
    case TweenType::InOutQuart: return inOutOf(quart, t);
    case TweenType::InQuint: return quint(t);
    case TweenType::OutQuint: return outOf(quint, t);
    case TweenType::InOutQuint: return inOutOf(quint, t);
    case TweenType::InSine: return sine(t);
    case TweenType::OutSine: return outOf(sine, t);
    case TweenType::InOutSine: return inOutOf(sine, t);
    case TweenType::InExpo: return expo(t);
    case TweenType::OutExpo: return t >= 1.0f ? 1.0f : outOf(expo, t);
    case TweenType::InOutExpo:
        if (t <= 0.0f || t >= 1.0f) return t;
        return inOutOf(expo, t);
    case TweenType::InCirc: return circ(t);
    case TweenType::OutCirc: return outOf(circ, t);
    case TweenType::InOutCirc: return inOutOf(circ, t);
    case TweenType::InBack: return back(t);
    case TweenType::OutBack: return outOf(back, t);
    case TweenType::InOutBack: return inOutOf(backInOut, t);
    case TweenType::InElastic: return elastic(t);
    case TweenType::OutElastic: return outOf(elastic, t);
    case TweenType::InOutElastic: return inOutOf(elastic, t);
    case TweenType::InBounce: return bounce(t);
    case TweenType::OutBounce: return outBounce(t);
    case TweenType::InOutBounce: return inOutOf(bounce, t);
    // The curve's values are used unscaled: a last key of value 0.5 at time 1 leaves the tween
    // halfway to its target.
    case TweenType::Keyframed: return keyframed && !keyframed->empty() ? keyframed->evaluate(t) : t;
    case TweenType::Linear:
    case TweenType::Once:
    case TweenType::PingPong:
        break;
    }
    return t;
}

} // namespace engine
