#pragma once
// Draws a draw list with GL ES 3.0-level calls (through libepoxy): lit
// primitive meshes with ground shadow blobs, sprites, trails, particles, world
// and screen text, interface images with fills, and overlays last. Needs a
// current GL context (see Window).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/draw_list.h"
#include "platform/sdl/text_cache.h"

namespace platform::sdl {

class GlRenderer {
public:
    /// Builds the shader programs (each mesh is uploaded when first drawn); null with a reason in
    /// `error` on failure. Linked shader programs are kept in `programCache` for later starts (empty: kept nowhere).
    static std::unique_ptr<GlRenderer> create(bool gles, std::string& error, const std::filesystem::path& programCache = {});
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Draws one frame into the drawable of pixelWidth x pixelHeight real pixels.
    void draw(const DrawList& list, int pixelWidth, int pixelHeight);

    /// The frame just drawn (call before presenting it): RGBA rows top to bottom.
    std::vector<std::uint8_t> readPixels(int& width, int& height) const;
    /// Writes the frame just drawn as a PNG; false (and a log line) when it cannot.
    bool saveScreenshot(const std::string& path) const;

    /// What the last frame cost the GL: draw calls and triangles sent.
    struct FrameStats {
        int drawCalls = 0;
        long triangles = 0;
        long instances = 0; ///< meshes drawn, each instance of an instanced call
    };
    const FrameStats& lastFrame() const;

    /// A benchmark's yardstick: the list's meshes that the camera sees, at the level of detail the last frame drew
    /// them with, merged in world space into one static mesh of per-vertex colours. drawFloor() clears and draws
    /// it with one call of the same program.
    void bakeFloor(const DrawList& list);
    void drawFloor(int pixelWidth, int pixelHeight);

    TextCache& text() { return *text_; }
    /// Shader programs loaded from the program cache and compiled from source, so far.
    int programsLoaded() const;
    int programsCompiled() const;

private:
    GlRenderer() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<TextCache> text_;
    int lastWidth_ = 0, lastHeight_ = 0;
};

} // namespace platform::sdl
