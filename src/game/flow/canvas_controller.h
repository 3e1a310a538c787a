#pragma once
// CanvasController: the interface of a level. It shows the level number and
// the coin balance, pauses and resumes the player's controls, opens the result
// panel in its lost form when the run is lost, and carries the buttons that
// leave the level (replay, next, home, back to the grid), each of which asks
// for an interstitial first. A second after the level opens it brings the
// bottom banner back and preloads the ads.
#include <cstdint>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/text_label.h"
#include "game/core/haptics.h"

class GameCompleteUIPanel;

class CanvasController : public engine::Component {
public:
    engine::Ref<engine::TextLabel> scoreText;           ///< score of a won level, plain number
    engine::Ref<engine::TextLabel> LevelPanelscoreText; ///< score line of the result panel
    std::int32_t score = 0;                             ///< score of a won level
    engine::Ref<engine::GameObject> CompletePanel;      ///< the result panel (carries GameCompleteUIPanel)
    engine::Ref<engine::TextLabel> LevelText;           ///< the level number
    engine::Ref<engine::TextLabel> coinTxt;             ///< the coin balance

    /// The result panel's component, found when the level starts.
    GameCompleteUIPanel* gameCompleteUIPanel() const;

    // Button handlers.
    void ReplayButton();
    void NextButton();
    void HomeButtonClick();
    void BackButtonClick();
    void PauseButtonClick();
    void ResumeButtonClick();

    void onEnable() override;
    void onDisable() override;
    void start() override;

private:
    void OnCoinChange(std::int32_t coins);
    void GameLoseOver();
    engine::Routine Start();
    /// Interstitial request, then the synchronous load: the ad never holds navigation up.
    void leaveTo(const char* scene);

    engine::Ref<GameCompleteUIPanel> gameComplete;
    engine::Ref<Haptics> haptics;
};
