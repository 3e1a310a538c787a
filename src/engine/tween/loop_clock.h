#pragma once
// LoopClock: where a tween is along its pass, under its loop mode. Time left
// over when a pass ends carries into the next one, so a looping tween keeps its
// period exactly however the frames fall.
//  - Once: runs to the duration and stops there (finished).
//  - Restart: on reaching the duration it starts over from the beginning.
//  - PingPong: on reaching the duration it runs back to the beginning, then
//    forward again, and so on.
// A zero duration reads as "at the target" and never divides by zero.
#include "engine/tween/tween_type.h"

namespace engine {

struct LoopClock {
    float elapsed = 0.0f;   ///< seconds into the current pass
    bool backwards = false; ///< a ping-pong on its way back
    bool finished = false;  ///< a single pass has reached its end

    /// Moves the clock on by dt seconds (dt >= 0); returns finished.
    bool advance(float dt, float duration, LoopMode mode);
    /// The time fraction 0..1 from the start value toward the target.
    float fraction(float duration) const;
};

} // namespace engine
