#include "game/flow/key_controls.h"

#include <algorithm>
#include <initializer_list>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_manager.h"
#include "platform/log.h"

namespace {

bool anyDown(const engine::Input& in, std::initializer_list<const char*> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return in.getKeyDown(k); });
}

bool anyHeld(const engine::Input& in, std::initializer_list<const char*> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return in.getKey(k); });
}

// Only a button the player could press is pressed: the topmost element where a press on it lands is the
// button or a part of it, so nothing under an open panel's dim is pressed from the keyboard.
bool reachable(engine::Engine& engine, engine::GameObject& button) {
    auto* ui = engine.system<engine::UiSystem>();
    if (!ui) return true;
    const auto at = ui->screenPointOf(button);
    if (!at) return false;
    for (engine::GameObject* o = ui->hitTest(*at); o; o = o->parent()) {
        if (o == &button) return true;
    }
    return false;
}

} // namespace

KeyControls& KeyControls::install(engine::Engine& engine) {
    if (KeyControls* k = engine.system<KeyControls>()) return *k;
    return engine.addSystem<KeyControls>(engine);
}

const std::vector<std::string>& KeyControls::backButtons() {
    // A panel's close first, then the pause panel's resume, then the screen's back button; in a level, pause.
    static const std::vector<std::string> names{"ClosePanel",     "ResumeButtonClick", "BackButtonClick",
                                                "OnBackButtonClick", "BackBtnClick",    "PauseButtonClick"};
    return names;
}

const std::vector<std::string>& KeyControls::mainButtons() {
    // A modal panel's action first, then the result panel's, then the screen's own.
    static const std::vector<std::string> names{
        "confirmButton",     "WatchVideoButtonClick", "OnCollectButtonClick",    "NextButton",
        "NextButtonClick",   "PlayButton",            "onClamButtonClick",       "OnSpinButtonCLick",
        "OnWatchVideoButtonClick", "OnAgreeButtonClick"};
    return names;
}

bool KeyControls::pressFirst(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        engine::GameObject* object = engine_.findActive(name);
        if (!object) continue;
        engine::Button* button = object->get<engine::Button>();
        if (!button || !button->interactable || !button->isActiveAndEnabled() || !reachable(engine_, *object)) continue;
        platform::log::debug("keys: pressing ", name);
        button->invoke();
        return true;
    }
    return false;
}

void KeyControls::steer() {
    engine::Input& in = engine_.input();
    if (anyDown(in, {"left", "a", "pad_left"})) lane_ = std::max(0, lane_ - 1);
    if (anyDown(in, {"right", "d", "pad_right"})) lane_ = std::min(2, lane_ + 1);
    const bool hold = anyHeld(in, {"space", "up", "w", "pad_a"});
    const glm::vec2 at(kLaneFractions[lane_] * static_cast<float>(in.screenWidth()),
                       0.5f * static_cast<float>(in.screenHeight()));
    if (hold) {
        in.setPointer(true, at);
        holding_ = true;
    } else if (holding_) {
        in.setPointer(false, at);
        holding_ = false;
    } else if (anyDown(in, {"left", "a", "pad_left", "right", "d", "pad_right"})) {
        in.movePointer(at); // steering a finger that is already down, or aiming the next hold
    }
}

void KeyControls::preUpdate() {
    if (engine_.activeScene() != scene_) {
        scene_ = engine_.activeScene();
        lane_ = 1;
        holding_ = false;
    }
    engine::Input& in = engine_.input();
    if (anyDown(in, {"escape", "pad_b"})) {
        if (holding_) {
            in.setPointer(false, in.mousePosition());
            holding_ = false;
        }
        pressFirst(backButtons());
        return;
    }
    // Most frames no key is touched and none holds: nothing below would act, so the scene (a long track is
    // tens of thousands of objects) is not searched for the pause panel.
    if (!holding_ && !anyHeld(in, {"space", "up", "w", "pad_a"}) &&
        !anyDown(in, {"left", "a", "pad_left", "right", "d", "pad_right", "return", "keypad enter"})) {
        return;
    }
    const bool running = scene_ == "Game" && !GameManager::isGameOver && !engine_.findActive("PausePanel");
    if (running) {
        steer();
        return;
    }
    if (holding_) { // the run ended under a held key: let go, as a lifted finger would
        in.setPointer(false, in.mousePosition());
        holding_ = false;
    }
    if (anyDown(in, {"return", "keypad enter", "pad_a"})) pressFirst(mainButtons());
}
