/*
 * Drains SDL's event queue and folds it into one InputFrame per poll. Presses, releases and key
 * names are written into the frame as each event arrives, while the pointer's held state, kind and
 * position live in members and are copied in after the last event. The mouse and one finger share
 * that single pointer, so the handlers check who holds it before changing it. Pad buttons and the
 * stick end up in the same key lists as the keyboard.
 */
#include "platform/sdl/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace platform::sdl {

namespace {
// SDL's "Left Shift" becomes "left shift". The lambda takes unsigned char because tolower is
// undefined for the negative values that bytes of a non-ASCII name can have.
std::string keyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}
// Null means the button has no key name; handle() then drops the event.
const char* padButtonName(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "pad_a";
    case SDL_CONTROLLER_BUTTON_B: return "pad_b";
    case SDL_CONTROLLER_BUTTON_START: return "pad_start";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "pad_left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "pad_right";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "pad_up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "pad_down";
    default: return nullptr;
    }
}

} // namespace

void SdlInput::stick(InputFrame& frame, float x) {
    // Half way out presses; back within a third lets go, so a resting stick does not flicker.
    int side = stickSide_;
    // Between the thresholds side keeps its old value: from the centre 0.4 stays 0, but after a
    // press at 0.6 the same 0.4 stays 1.
    if (x <= -0.5f) side = -1;
    else if (x >= 0.5f) side = 1;
    else if (x > -0.33f && x < 0.33f) side = 0;
    if (side == stickSide_) return;
    // A jump straight from left to right releases pad_left before it presses pad_right.
    if (stickSide_ != 0) frame.keysReleased.push_back(stickSide_ < 0 ? "pad_left" : "pad_right");
    if (side != 0) frame.keysPressed.push_back(side < 0 ? "pad_left" : "pad_right");
    stickSide_ = side;
}

SdlInput::SdlInput(SDL_Window* window) : window_(window) {}

InputFrame SdlInput::poll() {
    InputFrame frame;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, frame);
    // A press and release within one poll leave both edges set and pointerHeld false.
    frame.pointerHeld = held_;
    frame.pointerIsTouch = touch_;
    frame.pointerX = x_;
    frame.pointerY = y_;
    if (window_) SDL_GetWindowSize(window_, &frame.windowWidth, &frame.windowHeight);
    return frame;
}

void SdlInput::press(InputFrame& frame, float x, float y, bool touch) {
    held_ = true;
    touch_ = touch;
    x_ = x;
    y_ = y;
    frame.pointerPressed = true;
}

void SdlInput::release(InputFrame& frame) {
    // Losing focus with nothing held must not report a release.
    if (!held_) return;
    held_ = false;
    frame.pointerReleased = true;
}

void SdlInput::handle(const SDL_Event& e, InputFrame& frame) {
    int w = 0, h = 0;
    switch (e.type) {
    case SDL_QUIT: frame.quit = true; break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !(held_ && touch_)) {
            press(frame, static_cast<float>(e.button.x), static_cast<float>(e.button.y), false);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        // The position is updated first, so the frame carries the spot where the button came up.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !touch_) {
            x_ = static_cast<float>(e.button.x);
            y_ = static_cast<float>(e.button.y);
            release(frame);
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && !(held_ && touch_)) {
            x_ = static_cast<float>(e.motion.x);
            y_ = static_cast<float>(e.motion.y);
            touch_ = false;
        }
        break;
    case SDL_FINGERDOWN:
        // Further fingers are ignored while the pointer is held; the stored id lets only the first
        // one move or lift it.
        if (!held_) {
            if (window_) SDL_GetWindowSize(window_, &w, &h);
            finger_ = e.tfinger.fingerId;
            // Touch positions arrive as fractions of the window: 0.5 across a width of 540 gives
            // 270.
            press(frame, e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h), true);
        }
        break;
    case SDL_FINGERMOTION:
        if (held_ && touch_ && e.tfinger.fingerId == finger_) {
            if (window_) SDL_GetWindowSize(window_, &w, &h);
            x_ = e.tfinger.x * static_cast<float>(w);
            y_ = e.tfinger.y * static_cast<float>(h);
        }
        break;
    case SDL_FINGERUP:
        if (held_ && touch_ && e.tfinger.fingerId == finger_) release(frame);
        break;
    case SDL_KEYDOWN:
        // Auto-repeat is dropped, so holding a key gives one press.
        if (!e.key.repeat) frame.keysPressed.push_back(keyName(e.key.keysym.sym));
        break;
    case SDL_KEYUP: frame.keysReleased.push_back(keyName(e.key.keysym.sym)); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (const char* name = padButtonName(e.cbutton.button)) {
            (e.type == SDL_CONTROLLERBUTTONDOWN ? frame.keysPressed : frame.keysReleased).push_back(name);
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        // The axis runs from -32768 to 32767, so 16384 is just past half way and presses
        // pad_right.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick(frame, static_cast<float>(e.caxis.value) / 32767.0f);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) frame.resized = true;
        // A pointer held when the window loses focus would otherwise stay down for good.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release(frame);
        // Losing focus or being minimised means the player left; either return brings them back.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            frame.focus = false;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
            frame.focus = true;
        break;
    default:
        // Calling an empty std::function would throw, so the listener may be left unset.
        if (onOtherEvent) onOtherEvent(e);
        break;
    }
}

} // namespace platform::sdl
