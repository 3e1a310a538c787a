#pragma once
// GameCompleteUIPanel: the result panel of a level. Opened after a win it is
// titled "Comlete" and shows the reward with the offer to double it by
// watching a rewarded video; opened after a lost run it is titled "TryAgian"
// and pays nothing. Collecting pays the reward into the coin balance and hides
// the reward section; a finished video pays twice the reward half a second
// after the ad facade reports it.
#include <cstdint>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/render/particle_effect.h"
#include "engine/routine.h"
#include "engine/ui/text_label.h"

class GameCompleteUIPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> localPanel;  ///< the panel's body, shown whenever the panel opens
    engine::Ref<engine::GameObject> X2Panel;     ///< the reward section with the double-reward offer
    engine::Ref<engine::TextLabel> rewardTxt;    ///< the reward line
    engine::Ref<engine::ParticleEffect> explosion; ///< played when a doubled reward is paid
    engine::Ref<engine::TextLabel> TitleTxt;     ///< the panel's title
    engine::Ref<engine::GameObject> RvButtons;   ///< the video offer, shown when a rewarded video is ready
    engine::Ref<engine::GameObject> collectButton; ///< the plain collect, shown when none is ready
    std::int32_t reward = 0;                     ///< coins to pay; 0 until a win sets it
    bool isLose = false;                         ///< opened for a lost run

    /// Stores the reward and shows it as "Reward :" and the amount.
    void SetReward(std::int32_t value);
    /// Pays the reward (button handler). While a doubled reward is on its way
    /// the button does nothing, so the reward is never paid twice.
    void OnCollectButtonClick();
    /// Asks for a rewarded video to double the reward (button handler).
    void ButtonClick2X();

    void onEnable() override;
    void lateUpdate() override;

private:
    engine::Routine GiveReward();
    void collect();
    bool givingReward_ = false;
};
