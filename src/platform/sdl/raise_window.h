#pragma once
// Bringing the game's window to the front, as a click on one of its reminders asks.
namespace platform::sdl {

/// Restores and raises the window whose GL context is current (the game's); false when there is none.
/// Main thread only.
bool raiseGameWindow();

} // namespace platform::sdl
