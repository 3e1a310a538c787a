#pragma once
// The window as the player left it (place, windowed size, full screen), kept
// in the data folder as window.json so the next start opens the same way.
#include <filesystem>
#include <optional>

#include "platform/sdl/sdl_window.h"

namespace app {

/// The remembered placement, or nothing when the file is missing or not one of ours (logged).
std::optional<platform::sdl::WindowPlacement> readWindowPlacement(const std::filesystem::path& file);
/// Writes the placement through a temporary file, so a crash never leaves half a file.
void writeWindowPlacement(const std::filesystem::path& file, const platform::sdl::WindowPlacement& placement);

} // namespace app
