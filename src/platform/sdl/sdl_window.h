#pragma once
// The game's window: SDL2 with a GL ES 3.0 context (desktop GL 3.3 core where
// ES is missing), resizable, high-DPI aware, vsync on.
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace platform::sdl {

struct WindowOptions {
    int width = 540;  ///< logical pixels; portrait by default
    int height = 960;
    std::string title = "Fortune Stride";
    bool vsync = true;
    int samples = 0; ///< multisampling (costs start-up time and memory under software GL); 0 is off
    std::optional<int> x, y; ///< where to open (centred when unset or off every display)
    bool fullscreen = false;
};

/// Where the window is and how big, as the player left it.
struct WindowPlacement {
    int x = 0, y = 0;
    int width = 540, height = 960; ///< the windowed size, also while fullscreen
    bool fullscreen = false;
};

/// Parses "WxH" (e.g. "720x1280"); nothing when malformed or out of 64..8192.
std::optional<std::pair<int, int>> parseWindowSize(const std::string& text);

class Window {
public:
    /// Opens the window, or returns null with a one-line reason in `error`
    /// (no display, no GL context).
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Logical size (the units of pointer positions and the draw list).
    int width() const;
    int height() const;
    /// Real pixels of the drawable surface.
    int pixelWidth() const;
    int pixelHeight() const;
    /// Pixels per logical pixel (1 on ordinary screens, 2 on many high-density ones).
    float pixelDensity() const;

    /// Shows the frame just drawn; waits for the display when vsync is on.
    void present();
    bool vsyncActive() const { return vsync_; }
    /// True when the context is OpenGL ES (else desktop GL core).
    bool isGles() const { return gles_; }
    SDL_Window* handle() const { return window_; }

    /// Fills the screen (the desktop's resolution) or goes back to the window it was.
    void setFullscreen(bool fullscreen);
    bool fullscreen() const;
    /// The place and windowed size to open at next time.
    WindowPlacement placement() const;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool gles_ = true;
    int windowedWidth_ = 0, windowedHeight_ = 0, windowedX_ = 0, windowedY_ = 0;
};

} // namespace platform::sdl
