#pragma once
// Haptics: turns the nine named feedback requests of buttons and game events
// into one feedback of the haptic service each, unless the player has switched
// haptics off in the profile. Every user gets or adds its own component on its
// own object (see get_or_add_haptics.h). A device without haptics plays nothing.
#include "engine/component.h"
#include "platform/haptic_service.h"

class Haptics : public engine::Component {
public:
    virtual void SelectionButton();
    virtual void SuccessButton();
    virtual void WarningButton();
    virtual void FailureButton();
    virtual void RigidButton();
    virtual void SoftButton();
    virtual void LightButton();
    virtual void MediumButton();
    virtual void HeavyButton();

    /// The service every Haptics plays through; the app installs it at start-up
    /// (nullptr: nothing plays). The caller keeps it alive.
    static void setService(platform::HapticService* service);
    static platform::HapticService* service();

private:
    void play(platform::HapticKind kind);
};
