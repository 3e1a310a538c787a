#pragma once
// Frame time as the game sees it. Game time stops while the engine is
// suspended (an ad on screen); real time does not.
#include <cstdint>

namespace engine {

struct Time {
    float deltaTime = 0;          ///< seconds of game time this frame (capped at maximumDeltaTime)
    double time = 0;              ///< game time since the engine started, in seconds
    float fixedDeltaTime = 1.0f / 60.0f;   ///< physics step, usually 1/60
    float maximumDeltaTime = 1.0f / 12.0f; ///< largest frame time the game is given
    float unscaledDeltaTime = 0;  ///< real seconds of the last frame, suspended or not
    double realtimeSinceStartup = 0;
    std::uint64_t frameCount = 0; ///< frames run so far, the current one included
};

} // namespace engine
