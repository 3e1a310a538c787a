#pragma once
// The haptic service on the desktop: each feedback kind is a short rumble
// pulse (low- and high-frequency motor strengths and a length) on an attached
// game controller that can rumble. With no such controller nothing happens
// (a debug line says so in verbose mode).
#include <SDL_events.h>

#include <cstdint>
#include <vector>

#include "platform/haptic_service.h"

typedef struct _SDL_GameController SDL_GameController;

namespace platform::sdl {

struct RumblePulse {
    float low = 0.0f;  ///< 0..1, the heavy motor
    float high = 0.0f; ///< 0..1, the light motor
    std::uint32_t milliseconds = 0;
};

class SdlHaptics final : public HapticService {
public:
    /// Starts SDL's game-controller support and opens every controller already attached.
    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    /// Follows controllers being attached and removed (pass every non-input event).
    void handleEvent(const SDL_Event& event);
    void play(const HapticRequest& request) override;
    std::size_t rumbleControllers() const;

    /// The pulse each kind plays.
    static RumblePulse pulseFor(HapticKind kind);

private:
    void openController(int deviceIndex);
    bool started_ = false;
    std::vector<SDL_GameController*> controllers_;
};

} // namespace platform::sdl
