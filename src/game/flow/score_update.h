#pragma once
// ScoreUpdate: closes a won level. When the run is won it turns the run's
// points into the score and the coin reward (the score plus a fifth) and
// stores the level's stars from the wealth tier; three seconds later it
// unlocks the next level when the one played was the highest unlocked, opens
// the result panel in its won form and switches the controls off.
#include <cstdint>

#include "engine/component.h"
#include "engine/ref.h"
#include "game/core/welth_status.h"

class CanvasController;

class ScoreUpdate : public engine::Component {
public:
    engine::Ref<CanvasController> cc; ///< the level's interface: score fields and the result panel

    /// The game-win subscriber.
    void CompleteWin();

    void onEnable() override;
    void onDisable() override;

    /// Stars for the tier the run ended in: 2 for Business and Bling, 1 for Normal to Rich, 0 below.
    static std::int32_t starsFor(::welthStatus tier);
    /// The coins a score pays: score plus a fifth, the fifth truncated in single precision.
    static std::int32_t rewardFor(std::int32_t score);

private:
    void LevelComplete();
};
