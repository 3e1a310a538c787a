#pragma once
// LevelManager: the rules of the level about to be played, derived from the
// highest unlocked level ("Level") when the "Game" scene is built. It runs in
// awake, which the engine calls for every object of a loading scene before any
// is activated, so the wealth meter (which copies the threshold on activation)
// and the track items (which read the rich chance when they start) see this
// level's values.
#include <cstdint>

#include "engine/component.h"

class LevelManager : public engine::Component {
public:
    std::int32_t threshHoldPerLevel = 500; ///< threshold points per level
    std::int32_t maxRichProbablity = 8;    ///< rich chance at level 0, and its upper bound
    std::int32_t minRichProbablity = 2;    ///< lower bound of the rich chance

    void awake() override;

private:
    /// The stored highest unlocked level (not the one selected for play).
    std::int32_t Level() const;
};
