#pragma once
// SpinScene: the spin screen around the wheel. It keeps the stock of spins:
// 5 on the first visit, one more for every 5 minutes of wall-clock time while
// fewer than 5 are left (the stored "SpinTime" marks when the current wait
// began, and time spent away counts at once on return), and one for every
// rewarded video watched from here, without a cap until the next timer grant.
// Once a second it refreshes the spins, the coins and the spin button, which
// shows the spins left or the time to the next free one. Spending the last
// spin asks for a store review and sets the four spin reminders again.
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "game/meta/spin_wheel.h"

/// The panel shown when a spin is asked for with none left; it only holds references.
class InsuficientSpinsUiPanel : public engine::Component {
  public:
    engine::Ref<engine::TextLabel> text;          ///< the panel's message
    engine::Ref<engine::Button> closeButton;      ///< hides the panel
    engine::Ref<engine::Button> watchVideoButton; ///< a spin for a rewarded video, shown when one is ready
};

class SpinScene : public engine::Component {
  public:
    engine::Ref<SpinWheel> spinWheel;
    engine::Ref<engine::Button> spinButton;      ///< its object's first child carries the label
    engine::Ref<engine::GameObject> spinsParent; ///< its first child carries the spins label
    engine::Ref<engine::GameObject> coinsParent; ///< its first child carries the coins label
    engine::Ref<InsuficientSpinsUiPanel> InsuficientPanel;

    /// The spin button: a turn while spins are left, else the panel.
    void OnSpinButtonCLick();
    /// The panel's watch-video button: a rewarded video, paid in SpinCheker.
    void WatchVideoButtonClick();
    /// Back to the home screen, after an interstitial request.
    void OnBackButtonClick();

    void onEnable() override;
    void start() override;

  private:
    engine::Routine SpinCheker();
    void ApplyUi();
    void LogEvent(const std::string& eventLog);
    void SecheualRV();
    bool isRvAvialable() const;
};
