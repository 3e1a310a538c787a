#pragma once
// HomeScreen: the main menu. Its buttons open every other screen; each plays
// the selection haptic first and, except for the video-coins and privacy
// screens, asks for an interstitial just before the load. Play prepares the
// level grid in the background and shows the progress in `fill` until the
// grid is ready, then switches to it.
#include <memory>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/image.h"
#include "game/core/haptics.h"

class HomeScreen : public engine::Component {
public:
    engine::Ref<engine::Image> fill; ///< the Play loading bar (fill amount 0..1)

    void PlayButton();
    void PlaySpinButtonClick();
    void PlaySkinsButtonClick();
    void OpenDailyReward();
    void OpenRewardedVideo();
    void PpButton();

    void start() override;

private:
    engine::Routine LoadLevelSelection();
    void open(const char* scene, bool interstitial);

    engine::Ref<Haptics> haptics;
    bool loading_ = false;
};
