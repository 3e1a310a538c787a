#pragma once
// Writes RGBA pixels as a PNG file: what screenshots are saved as. Plain zlib,
// so saving a picture needs no image library loaded.
#include <cstdint>
#include <string>

namespace platform::sdl {

/// `rgba` holds `height` rows of `width` pixels, top row first. False, with the reason in `error`, when the
/// file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgba, std::string& error);

} // namespace platform::sdl
