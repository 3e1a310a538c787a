#pragma once
// Glyph bitmaps of every face and size packed into one GL texture, a page,
// so that a screen's labels share a texture and go in one batch instead of a
// texture and a call per string. Glyphs are packed on shelves as they are
// first met and stay until the page is full; then a fresh page takes over and
// the old one is deleted at the end of the frame (quads of this frame may
// still point into it). Each glyph keeps a ring of empty texels around it, so
// a glyph drawn scaled or turned never picks up its neighbours.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform::sdl {

/// Where a glyph lies in the page, in texels: the cell includes the empty ring around its bitmap.
struct AtlasCell {
    int x = 0, y = 0, width = 0, height = 0;
};

class GlyphAtlas {
public:
    /// Page side in texels; a glyph of the largest text size fits many times over.
    static constexpr int kPageSide = 1024;
    /// Empty texels around each bitmap.
    static constexpr int kRing = 1;

    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// The cell of a glyph (key: face, size and glyph index), uploading its bitmap (width * height coverage bytes)
    /// when first met. Null when the page has no room left: call startPage() and lay the run out again.
    const AtlasCell* cell(std::uint64_t key, int width, int height, const std::uint8_t* coverage);
    /// Replaces a full page with an empty one; cells given out before belong to the old page.
    void startPage();
    /// The GL texture of the current page (made on first use): white glyphs, their coverage in alpha.
    unsigned texture();
    /// Counts pages started, so cells laid out on an older one can be told apart.
    std::uint32_t generation() const { return generation_; }
    /// Deletes pages replaced during the frame.
    void endFrame();

    /// A key for cell(): glyph index, pixel size and weight.
    static std::uint64_t key(unsigned glyph, int pixelSize, bool bold) {
        return (static_cast<std::uint64_t>(glyph) << 12) | (static_cast<std::uint64_t>(pixelSize) << 1) | (bold ? 1u : 0u);
    }

private:
    struct Shelf {
        int y = 0, height = 0, x = 0; ///< x: the first free texel of the shelf
    };
    unsigned texture_ = 0;
    std::uint32_t generation_ = 0;
    std::vector<unsigned> retired_; ///< pages replaced this frame
    std::vector<Shelf> shelves_;
    int bottom_ = 0; ///< the first row under the last shelf
    std::unordered_map<std::uint64_t, AtlasCell> cells_;
};

} // namespace platform::sdl
