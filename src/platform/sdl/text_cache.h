#pragma once
// Text laid out by TextRaster and drawn from a glyph atlas: each distinct run
// (text, pixel size, weight, wrap width, alignment) becomes a list of glyph
// quads in its block, all on the atlas's one page, so a screen's labels share
// a texture. Runs are laid out at the drawable's real pixel size, so text
// stays sharp on high-density screens, and kept while they are drawn; a run
// unused for a few seconds is released.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/draw_list.h"
#include "platform/sdl/glyph_atlas.h"
#include "platform/text/text_raster.h"

namespace platform::sdl {

/// The font every label uses.
inline constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

/// One glyph of a run: where it shows in the run's block (pixels, cut to the block) and what part of the page.
struct GlyphQuad {
    Rect rect;
    Rect uv; ///< 0..1 across the page, v down
};

struct TextRun {
    unsigned page = 0; ///< GL texture of the atlas page its glyphs are on (white glyphs; the colour is applied when drawn)
    int width = 0;     ///< of the block, pixels
    int height = 0;
    int lineSkip = 0;  ///< pixels from one baseline to the next
    std::vector<GlyphQuad> glyphs;
    std::uint64_t lastUsed = 0;
    std::uint32_t generation = 0; ///< the atlas page it was laid out on
};

class TextCache {
public:
    TextCache(std::string regularPath = kDefaultFont, std::string boldPath = kDefaultBoldFont);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// False when FreeType could not start or the font file is missing (labels then draw nothing).
    bool ok() const { return raster_.ok(); }
    /// A run laid out on the atlas; null for empty text or a missing font. wrapPixels 0: break at '\n' only.
    /// Its page stays valid to the end of the frame.
    const TextRun* get(const std::string& text, int pixelSize, bool bold, int wrapPixels, TextAlign align);
    /// The same run made to fit a box of that many pixels (see fitRun); the fitting is worked out once a run and box.
    const TextRun* getFitted(const std::string& text, int pixelSize, bool bold, int wrapPixels, TextAlign align,
                                 int boxWidth, int boxHeight);
    /// Line height in pixels of the font at a size.
    int lineSkip(int pixelSize, bool bold) { return raster_.lineSkip(pixelSize, bold); }
    /// Marks the end of a frame (after it is drawn); releases runs unused for a while.
    void endFrame();
    std::size_t size() const { return runs_.size(); }
    GlyphAtlas& atlas() { return atlas_; }

private:
    bool layOut(const std::string& text, int pixelSize, bool bold, int wrapPixels, TextAlign align, TextRun& run);

    TextRaster raster_;
    GlyphAtlas atlas_;
    TextImage image_; ///< scratch for the run being laid out, kept to spare allocations
    std::vector<GlyphPlace> places_;
    std::uint64_t frame_ = 0;
    std::unordered_map<std::string, TextRun> runs_;
    std::unordered_map<std::string, FittedRun> fitted_; ///< how each run and box was fitted
};

} // namespace platform::sdl
