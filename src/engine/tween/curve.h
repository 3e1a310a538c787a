#pragma once
// Curve: a keyframed curve, as an animator draws it. Between two keys the value
// follows a cubic Hermite segment shaped by the out-tangent of the first key and
// the in-tangent of the second; before the first key and after the last the
// curve holds the end values. Used as a tween's easing (time 0..1 to fraction
// 0..1) and anywhere else a designer-drawn shape is wanted.
#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;  ///< slope arriving at the key
    float outTangent = 0.0f; ///< slope leaving the key
};

class Curve {
public:
    Curve() = default;
    /// Keys in any order; they are kept sorted by time.
    Curve(std::initializer_list<Keyframe> keys);
    explicit Curve(std::vector<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static Curve linear(float t0, float v0, float t1, float v1);
    /// The S-shaped curve from (t0, v0) to (t1, v1) with flat ends.
    static Curve easeInOut(float t0, float v0, float t1, float v1);

    /// The curve's value at time t; 0 for a curve without keys.
    float evaluate(float t) const;

    void addKey(const Keyframe& key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

private:
    void sortKeys();
    std::vector<Keyframe> keys_;
};

} // namespace engine
