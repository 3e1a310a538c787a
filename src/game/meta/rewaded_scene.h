#pragma once
// RewadedScene: the watch-video coins screen. Videos pay more and more
// through a cycle of five (50, 100, 150, 200, 250 coins, then 50 again), and
// the bar `Fill` shows how far the cycle has come. Once a second the routine
// Cheker shows the watch button while a rewarded video is ready (the notice
// adNotLoaded otherwise) and pays a finished video, whichever screen started
// it. The cycle starts afresh on every visit.
#include <cstdint>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/render/particle_effect.h"
#include "engine/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/core/haptics.h"

class RewadedScene : public engine::Component {
public:
    engine::Ref<engine::Image> Fill;          ///< the cycle's bar, fill 0..1
    engine::Ref<engine::TextLabel> coinsText; ///< the coin balance
    engine::Ref<engine::ParticleEffect> ps;   ///< the celebration of a paid video
    engine::Ref<engine::Button> RewardedVideoButton; ///< the watch button, shown while a video is ready

private:
    std::int32_t videoCount = 0; // videos paid in this cycle

public:
    float amt = 0.2f; ///< bar filled per paid video
    engine::Ref<engine::GameObject> adNotLoaded; ///< shown while no video is ready

    void OnWatchVideoButtonClick();
    void OnBackButtonClick();
    void OnCoinChange(std::int32_t);

    void onEnable() override;
    void onDisable() override;
    void start() override;

private:
    void addHapics();
    engine::Routine Cheker();

    engine::Ref<Haptics> haptics;
};
