#pragma once
// Turns SDL's events into the plain InputFrame the program feeds to the
// engine: mouse button 0 or the first touch is the primary pointer; keys by
// lower-case name; the window's logical size is the screen size. A gamepad's
// buttons and its left stick come as keys too: "pad_a", "pad_b", "pad_start",
// "pad_left", "pad_right", "pad_up", "pad_down" (the stick past half way left or
// right presses pad_left or pad_right). Events that are not input (gamepads
// coming and going) go to a listener.
#include <SDL_events.h>

#include <functional>

#include "platform/input_frame.h"

struct SDL_Window;

namespace platform::sdl {

class SdlInput {
public:
    explicit SdlInput(SDL_Window* window);

    /// Reads every pending event. The pointer's held state and position carry over between frames.
    InputFrame poll();
    /// Applies one event to the frame being built (poll() calls it; tests feed events directly).
    void handle(const SDL_Event& event, InputFrame& frame);

    /// Receives the events that are not input, e.g. gamepad attach/detach for the rumble service.
    std::function<void(const SDL_Event&)> onOtherEvent;

private:
    void press(InputFrame& frame, float x, float y, bool touch);
    void release(InputFrame& frame);
    void stick(InputFrame& frame, float x);

    SDL_Window* window_;
    bool held_ = false;
    bool touch_ = false;
    SDL_FingerID finger_ = 0;
    float x_ = 0.0f, y_ = 0.0f;
    int stickSide_ = 0; ///< -1 left, 0 centre, 1 right
};

} // namespace platform::sdl
