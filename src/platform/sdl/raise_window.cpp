/*
 * Restores a minimized window before raising it, having found it through the GL context current on
 * this thread.
 */
#include "platform/sdl/raise_window.h"

#include <SDL.h>

namespace platform::sdl {

bool raiseGameWindow() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return false;
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window);
    SDL_RaiseWindow(window);
    return true;
}

} // namespace platform::sdl
