#pragma once
// Easing curves: each maps the time fraction t (0..1) of a tween to the fraction
// of the way from its start value to its target. Every curve gives 0 at t = 0
// and 1 at t = 1; back and elastic overshoot in between, and nothing is clamped
// or snapped.
#include "engine/tween/tween_type.h"

namespace engine {

class Curve;

/// The eased fraction for t in 0..1 (t outside is clamped). Keyframed needs the
/// curve; without one, and for the loop-only values, the easing is linear.
float ease(TweenType type, float t, const Curve* keyframed = nullptr);

} // namespace engine
