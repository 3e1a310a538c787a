#pragma once
// SettingsPanel: the player's three switches, music, sound and vibration, each
// a button whose label tells its state ("Music: On"). A press flips the switch
// in the profile and applies it at once; the labels are read afresh whenever
// the panel opens, so the panels of two screens never disagree.
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/text_label.h"
#include "game/core/haptics.h"

class SettingsPanel : public engine::Component {
public:
    engine::Ref<engine::TextLabel> musicTxt;     ///< the label of MusicToggle
    engine::Ref<engine::TextLabel> soundTxt;     ///< the label of SoundToggle
    engine::Ref<engine::TextLabel> vibrationTxt; ///< the label of VibrationToggle

    void MusicToggle();
    void SoundToggle();
    void VibrationToggle();

    void onEnable() override;

private:
    void refresh();
    engine::Ref<Haptics> haptics;
};
