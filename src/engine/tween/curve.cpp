/*
 * Keeps keys sorted by time and evaluates the cubic segment around a given time. The constructors
 * and addKey all end in sortKeys, because the binary search in evaluate depends on that order.
 */
#include "engine/tween/curve.h"

#include <algorithm>

namespace engine {

Curve::Curve(std::initializer_list<Keyframe> keys) : keys_(keys) { sortKeys(); }

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { sortKeys(); }

Curve Curve::linear(float t0, float v0, float t1, float v1) {
    // Two keys at the same time would divide by zero, so their slope is taken as 0.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return Curve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

Curve Curve::easeInOut(float t0, float v0, float t1, float v1) {
    return Curve{{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}};
}

void Curve::addKey(const Keyframe& key) {
    keys_.push_back(key);
    sortKeys();
}

void Curve::sortKeys() {
    // Stable, so keys sharing a time stay in the order given and the last of them starts the next
    // segment.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float Curve::evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // The segment holding t: the first key later than t, and the one before it.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                       [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    const float u = (t - a.time) / span;
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h01 = -2.0f * u3 + 3.0f * u2;
    const float h11 = u3 - u2;
    // Slopes are per unit of time while u runs from 0 to 1, hence the factor span. For
    // easeInOut(0, 0, 1, 1) at 0.25 only h01 counts: -0.03125 + 0.1875 = 0.15625.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

} // namespace engine
