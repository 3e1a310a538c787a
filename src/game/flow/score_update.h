#pragma once
// ScoreUpdate: closes a won level. When the run is won it turns the run's
// points into the score and the coin reward (the score plus a fifth) and
// stores the level's stars from the wealth tier; three seconds later it
// unlocks the next level when the one played was the highest unlocked, opens
// the result panel in its won form and switches the controls off.
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/image.h"
#include "game/core/welth_status.h"

class CanvasController;

class ScoreUpdate : public engine::Component {
public:
    engine::Ref<CanvasController> cc; ///< the level's interface: score fields and the result panel
    /// The result panel's star slots, lit in order for the stars the win earned.
    std::vector<engine::Ref<engine::Image>> resultStars;
    platform::Color litStar{1.0f, 0.8f, 0.18f, 1.0f};
    platform::Color unlitStar{0.8f, 0.78f, 0.86f, 1.0f};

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
