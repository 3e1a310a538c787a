#pragma once
// DailyRewardScene: a coin reward that comes back every 4 hours of wall-clock
// time. At most one waits: the stored "DailyRewardTime" marks when the current
// wait began, and whenever the screen finds the wait over it marks one reward
// waiting and starts the next wait from now, claimed or not. The amount is 50,
// or what the coin reminder that opened the game carried (clamped to
// 50..5000), fixed when the screen starts. A claim pays, celebrates, asks for a
// store review and sets the four daily reminders again; with nothing waiting
// the claim button shows the time left and opens a panel saying so.
#include <cstdint>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/render/particle_effect.h"
#include "engine/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "game/core/haptics.h"

class DailyRewardScene : public engine::Component {
  public:
    engine::Ref<engine::ParticleEffect> ps;      ///< played on a claim
    engine::Ref<engine::GameObject> rewardImage; ///< hidden on a claim
    engine::Ref<engine::TextLabel> rvtxt;        ///< the reward amount; its object is shown on a claim
    engine::Ref<engine::GameObject>
        InsuficientPanel; ///< "next reward in"; the first child of its first child carries the text
    engine::Ref<engine::Button> claimButton; ///< its object's first child carries the label
    engine::Ref<engine::TextLabel> coinTxt;

    /// The claim button: pays a waiting reward, else shows the panel.
    void onClamButtonClick();
    /// Back to the home screen, after an interstitial request.
    void OnBackButtonClick();

    void onEnable() override;
    void start() override;

  private:
    void addHapics();
    engine::Routine DailyCheker();
    void ApplyUi();
    void LogEvent(const std::string& eventLog);
    void SecheualRV();

    engine::Ref<Haptics> haptics;
    std::int32_t reward = 0;
};
