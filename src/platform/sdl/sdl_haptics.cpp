/*
 * Turns haptic requests into rumble on game controllers. The constructor starts SDL's controller
 * support and opens what is connected, handleEvent() follows later plugging and unplugging, and
 * play() looks up the pulse for the kind and sends it to the open controllers that fit the
 * request. If the subsystem fails to start, controllers_ stays empty and a rumble request ends in
 * a log line.
 */
#include "platform/sdl/sdl_haptics.h"

#include <SDL.h>

#include <algorithm>

#include "platform/log.h"

namespace platform::sdl {

// Each pulse gives the low-frequency and high-frequency motor strengths from 0 to 1, then the
// length in milliseconds. Selection is a faint 20 ms tick on the high motor alone, while
// HeavyImpact leans on the low one at 0.9.
RumblePulse SdlHaptics::pulseFor(HapticKind kind) {
    switch (kind) {
    case HapticKind::Selection: return {0.0f, 0.25f, 20};
    case HapticKind::Success: return {0.3f, 0.6f, 60};
    case HapticKind::Warning: return {0.5f, 0.5f, 100};
    case HapticKind::Failure: return {0.8f, 0.4f, 150};
    case HapticKind::RigidImpact: return {0.2f, 0.9f, 30};
    case HapticKind::SoftImpact: return {0.5f, 0.1f, 40};
    case HapticKind::LightImpact: return {0.15f, 0.3f, 25};
    case HapticKind::MediumImpact: return {0.4f, 0.5f, 40};
    case HapticKind::HeavyImpact: return {0.9f, 0.7f, 60};
    }
    return {};
}

SdlHaptics::SdlHaptics() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log::debug("haptics: no game controller support (", SDL_GetError(), ")");
        return;
    }
    started_ = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
}

SdlHaptics::~SdlHaptics() {
    // The handles are closed before the subsystem they belong to shuts down.
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlHaptics::openController(int deviceIndex) {
    // A joystick that SDL has no controller mapping for is passed over.
    if (!SDL_IsGameController(deviceIndex)) return;
    // Every controller stays open, so its buttons and stick reach the game; only some can rumble.
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    controllers_.push_back(c);
    const char* name = SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "a controller";
    if (SDL_GameControllerHasRumble(c)) log::debug("haptics: rumble on ", name);
    else log::debug("haptics: ", name, " cannot rumble; its buttons still play");
}

void SdlHaptics::handleEvent(const SDL_Event& e) {
    if (!started_) return;
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        openController(e.cdevice.which);
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        // For removal `which` is the instance id, not the device index.
        auto it = std::find_if(controllers_.begin(), controllers_.end(), [&](SDL_GameController* c) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == e.cdevice.which;
        });
        if (it != controllers_.end()) {
            SDL_GameControllerClose(*it);
            controllers_.erase(it);
        }
    }
}

std::size_t SdlHaptics::rumbleControllers() const {
    return static_cast<std::size_t>(std::count_if(controllers_.begin(), controllers_.end(),
                                                  [](SDL_GameController* c) { return SDL_GameControllerHasRumble(c); }));
}

void SdlHaptics::play(const HapticRequest& request) {
    if (!request.gamepadRumble) return;
    if (rumbleControllers() == 0) {
        log::debug("haptics: kind ", static_cast<int>(request.kind), " not played (no controller that can rumble)");
        return;
    }
    const RumblePulse p = pulseFor(request.kind);
    // SDL takes motor strength as 16 bits: 0.25 becomes 0.25 * 65535 = 16383.75, cut to 16383. The
    // clamp keeps a value outside 0 to 1 from leaving the range of Uint16.
    const auto strength = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
    for (SDL_GameController* c : controllers_) {
        if (!SDL_GameControllerHasRumble(c)) continue;
        // A negative id reaches every controller that can rumble. Otherwise the instance id has to
        // match, and nothing plays when no open controller has it.
        if (request.controllerId >= 0 && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != request.controllerId) continue;
        SDL_GameControllerRumble(c, strength(p.low), strength(p.high), p.milliseconds);
    }
}

} // namespace platform::sdl
