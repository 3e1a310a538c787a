#pragma once
// What the player did since the last frame, as plain data: a platform backend
// (SDL) fills it from its events and the program feeds it to the engine.
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct InputFrame {
    bool quit = false;          ///< the window was closed (or the system asked to quit)
    bool pointerHeld = false;   ///< mouse button 0 or the first touch is down
    bool pointerIsTouch = false;
    bool pointerPressed = false;  ///< went down at least once since the last frame
    bool pointerReleased = false; ///< went up at least once since the last frame
    float pointerX = 0.0f;      ///< logical window pixels, origin top-left, y down
    float pointerY = 0.0f;
    std::vector<std::string> keysPressed;  ///< lower-case key names ("space", "escape", "a")
    std::vector<std::string> keysReleased;
    int windowWidth = 0;        ///< logical window size: the screen size the game sees
    int windowHeight = 0;
    bool resized = false;
    std::optional<bool> focus;  ///< set when the window gained (true) or lost (false) the player this frame
};

} // namespace platform
