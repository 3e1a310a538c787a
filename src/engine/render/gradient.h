#pragma once
// Gradient: a colour that changes over a fraction 0..1, given by keys. Between
// two keys the colour blends linearly (or holds the earlier key's colour in
// Fixed mode); before the first and after the last key it holds that key.
#include <vector>

#include "platform/draw_list.h"

namespace engine {

using Color = platform::Color;

struct GradientKey {
    float time = 0.0f; ///< 0..1
    Color color;
};

class Gradient {
public:
    enum class Mode { Blend, Fixed };

    Gradient() = default;
    /// Keys in any order; they are kept sorted by time.
    explicit Gradient(std::vector<GradientKey> keys, Mode mode = Mode::Blend);
    /// From one colour at 0 to another at 1.
    static Gradient between(Color from, Color to) { return Gradient({{0.0f, from}, {1.0f, to}}); }

    /// The colour at fraction t (clamped to 0..1); white when there are no keys.
    Color evaluate(float t) const;

    const std::vector<GradientKey>& keys() const { return keys_; }
    void setKeys(std::vector<GradientKey> keys);
    Mode mode = Mode::Blend;

private:
    std::vector<GradientKey> keys_;
};

/// Linear blend of two colours, channel by channel.
Color lerp(const Color& a, const Color& b, float t);

} // namespace engine
