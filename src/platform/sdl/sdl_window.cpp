/*
 * Opens an SDL window with an OpenGL context and reports its size, pixel density and placement.
 * Opening starts SDL's video subsystem, tries up to four kinds of context until one works, and
 * notes the windowed place and size before any switch to full screen. That note is what
 * placement() returns while the window fills the screen, so setFullscreen() refreshes it on the
 * way in. The destructor deletes the context before the window it was made for.
 */
#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <cstdio>

#include "platform/log.h"

namespace platform::sdl {

// The last %c catches trailing text: "720x1280" fills three fields and passes, while "720x1280a"
// fills four and is refused. Both limits are inclusive, so "64x8192" is accepted.
std::optional<std::pair<int, int>> parseWindowSize(const std::string& text) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return std::nullopt;
    return std::pair{w, h};
}

namespace {

// Has to run before SDL_CreateWindow, because SDL chooses the window's pixel format from these
// attributes. The reset clears what the previous attempt asked for.
void requestContext(bool gles, int samples) {
    SDL_GL_ResetAttributes();
    if (gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

// A remembered place counts only while some display still shows the window's top left corner.
bool onSomeDisplay(int x, int y) {
    // Right and bottom edges are outside: on a display 1920 wide starting at 0, x 1919 counts and
    // 1920 does not. If SDL cannot count the displays, the loop is skipped and the answer is
    // false.
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0 && x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h) return true;
    }
    return false;
}

} // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
    // Touch and mouse are told apart by the input layer, so SDL must not fake one from the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL holds the screen saver off by default. The hint is read when video starts, so it must be
    // set before SDL_InitSubSystem.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back to its offscreen driver, which no player can see.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // Setting SDL_VIDEODRIVER is taken as a deliberate choice, so a run without a screen can still
    // ask for one of these drivers by name.
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display found (DISPLAY and WAYLAND_DISPLAY are not set)";
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    // Both coordinates are needed; with only one set the window is centred on both axes.
    if (options.x && options.y && onSomeDisplay(*options.x, *options.y)) {
        x = *options.x;
        y = *options.y;
    }
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;

    // Preferred first: ES 3.0 with multisampling, then without, then desktop GL.
    struct Attempt { bool gles; int samples; };
    const Attempt attempts[] = {{true, options.samples}, {true, 0}, {false, options.samples}, {false, 0}};
    for (const Attempt& a : attempts) {
        requestContext(a.gles, a.samples);
        // The window is created afresh for each attempt, since its pixel format is fixed at
        // creation and new attributes would not reach an existing one.
        w->window_ = SDL_CreateWindow(options.title.c_str(), x, y,
                                      options.width, options.height, flags);
        if (!w->window_) {
            // A later attempt may still succeed and leave this text in error, so callers must go
            // by the returned pointer and not by whether error is empty.
            error = SDL_GetError();
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            w->gles_ = a.gles;
            break;
        }
        error = SDL_GetError();
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // Read back from SDL because x and y may be the centring marker and not real coordinates. This
    // comes before setFullscreen() so there is a windowed place on record even if the window opens
    // full screen.
    SDL_GetWindowPosition(w->window_, &w->windowedX_, &w->windowedY_);
    SDL_GetWindowSize(w->window_, &w->windowedWidth_, &w->windowedHeight_);
    if (options.fullscreen) w->setFullscreen(true);
    // The swap interval belongs to the current context, hence after SDL_GL_MakeCurrent. vsync_
    // becomes true only when the driver accepts the interval.
    w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    log::debug("window: ", w->width(), "x", w->height(), " (", w->pixelWidth(), "x", w->pixelHeight(), " pixels), ",
               w->gles_ ? "GL ES" : "desktop GL", ", vsync ", w->vsync_ ? "on" : "off");
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

int Window::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

// A drawable 1080 pixels wide in a window of 540 gives 2. A width of 0 gives 1 and avoids a
// division by zero.
float Window::pixelDensity() const {
    const int w = width();
    return w > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(w) : 1.0f;
}

void Window::present() { SDL_GL_SwapWindow(window_); }

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test also sees the
// mode setFullscreen() uses.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::setFullscreen(bool on) {
    // Without this return, a second request for full screen would overwrite the remembered
    // windowed place with the screen-filling one.
    if (on == fullscreen()) return;
    if (on) { // remember the window to come back to
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warn("window: cannot ", on ? "fill the screen" : "leave full screen", " (", SDL_GetError(), ")");
        // No state needs undoing on failure, as fullscreen() asks SDL each time.
        return;
    }
    log::debug("window: ", on ? "full screen" : "windowed");
}

WindowPlacement Window::placement() const {
    WindowPlacement p;
    p.fullscreen = fullscreen();
    // SDL would report the screen-filling size here, and saving that would lose the window the
    // player had.
    if (p.fullscreen) {
        p.x = windowedX_;
        p.y = windowedY_;
        p.width = windowedWidth_;
        p.height = windowedHeight_;
    } else {
        SDL_GetWindowPosition(window_, &p.x, &p.y);
        SDL_GetWindowSize(window_, &p.width, &p.height);
    }
    return p;
}

} // namespace platform::sdl
