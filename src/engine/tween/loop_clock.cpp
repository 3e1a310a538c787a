/*
 * Advances a pass by frame time and turns the position within it into a fraction, applying the
 * loop mode only when a pass ends.
 */
#include "engine/tween/loop_clock.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool LoopClock::advance(float dt, float duration, LoopMode mode) {
    if (finished) return true;
    if (duration <= 0.0f) {
        // Looping modes stay unfinished here, so such a tween keeps running at its target.
        elapsed = 0.0f;
        backwards = false;
        finished = mode == LoopMode::Once;
        return finished;
    }
    elapsed += std::max(dt, 0.0f);
    if (elapsed < duration) return false;
    switch (mode) {
    case LoopMode::Once:
        elapsed = duration;
        finished = true;
        break;
    case LoopMode::Restart:
        elapsed = std::fmod(elapsed, duration);
        break;
    case LoopMode::PingPong: {
        // A long frame can span several passes, and only an odd number turns the direction: with
        // duration 1, elapsed 3.5 is three passes, leaving 0.5 and a flip.
        const float passes = std::floor(elapsed / duration);
        elapsed -= passes * duration;
        if (std::fmod(passes, 2.0f) != 0.0f) backwards = !backwards;
        break;
    }
    }
    return finished;
}

float LoopClock::fraction(float duration) const {
    if (duration <= 0.0f) return 1.0f;
    const float f = std::clamp(elapsed / duration, 0.0f, 1.0f);
    return backwards ? 1.0f - f : f;
}

} // namespace engine
