/*
 * Wraps pixel data in shared images after checking its size, and resets a draw list between
 * frames.
 */
#include "platform/draw_list.h"

#include <atomic>

namespace platform {

ImageHandle makeImage(int width, int height, std::vector<std::uint8_t> rgba) {
    if (width <= 0 || height <= 0) return nullptr;
    // Widening before multiplying avoids int overflow; a 2x3 image needs 24 bytes.
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return nullptr;
    static std::atomic<std::uint64_t> nextId{1};
    auto image = std::make_shared<Image>();
    image->width = width;
    image->height = height;
    image->rgba = std::move(rgba);
    // Atomic, so images made on several threads still get different ids.
    image->id = nextId.fetch_add(1, std::memory_order_relaxed);
    return image;
}

void DrawList::clear() {
    hasCamera = false;
    meshes.clear();
    sprites.clear();
    trails.clear();
    particles.clear();
    worldTexts.clear();
    screen.clear();
    overlays.clear();
}

} // namespace platform
