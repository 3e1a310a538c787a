/*
 * Each toggle writes the opposite of the stored switch, then gives a haptic and rebuilds all three
 * labels from the profile, so the labels follow what is stored and no copy of the state is kept
 * here.
 */
#include "game/meta/settings_panel.h"

#include <string>

#include "game/core/audio_settings.h"
#include "game/core/get_or_add_haptics.h"
#include "game/core/player_data.h"

namespace {

void show(engine::TextLabel* label, const char* what, bool on) {
    if (label) label->text = std::string(what) + (on ? ": On" : ": Off");
}

} // namespace

void SettingsPanel::onEnable() {
    haptics = &getOrAddHaptics(gameObject());
    refresh();
}

void SettingsPanel::refresh() {
    show(musicTxt.get(), "Music", PlayerData::isMusicOn());
    show(soundTxt.get(), "Sound", PlayerData::isSoundOn());
    show(vibrationTxt.get(), "Vibration", PlayerData::isHapticsOn());
}

void SettingsPanel::MusicToggle() {
    PlayerData::isMusicOn(!PlayerData::isMusicOn());
    // Comes after the flag is written, so that the new value is the one applied; the vibration
    // switch has no such step.
    AudioSettings::apply(engine());
    if (haptics) haptics->SelectionButton();
    refresh();
}

void SettingsPanel::SoundToggle() {
    PlayerData::isSoundOn(!PlayerData::isSoundOn());
    AudioSettings::apply(engine());
    if (haptics) haptics->SelectionButton();
    refresh();
}

void SettingsPanel::VibrationToggle() {
    PlayerData::isHapticsOn(!PlayerData::isHapticsOn());
    // Switched on, the player feels it at once; switched off, nothing plays.
    if (haptics) haptics->SelectionButton();
    refresh();
}
