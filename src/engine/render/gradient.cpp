/*
 * Blends colours and looks up a gradient's colour at a fraction. setKeys() sorts the keys by time,
 * and evaluate() relies on that order for its end tests and its binary search.
 */
#include "engine/render/gradient.h"

#include <algorithm>

namespace engine {

Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Gradient::Gradient(std::vector<GradientKey> keys, Mode m) : mode(m) { setKeys(std::move(keys)); }

void Gradient::setKeys(std::vector<GradientKey> keys) {
    keys_ = std::move(keys);
    // Stable, so keys of equal time keep the order they were given in, which makes a hard step
    // between their colours predictable.
    std::stable_sort(keys_.begin(), keys_.end(), [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; });
}

Color Gradient::evaluate(float t) const {
    if (keys_.empty()) return {};
    t = std::clamp(t, 0.0f, 1.0f);
    if (t <= keys_.front().time) return keys_.front().color;
    if (t >= keys_.back().time) return keys_.back().color;
    // The first key after t; the one before it starts the span.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const GradientKey& k) { return v < k.time; });
    // The two returns above leave t strictly between the first and last times, so next is neither
    // the beginning nor the end.
    const GradientKey& b = *next;
    const GradientKey& a = *(next - 1);
    if (mode == Mode::Fixed) return a.color;
    const float span = b.time - a.time;
    return span > 0.0f ? lerp(a.color, b.color, (t - a.time) / span) : b.color;
}

} // namespace engine
