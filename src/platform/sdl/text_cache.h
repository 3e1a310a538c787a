#pragma once
// Text drawn as GL textures, one texture per distinct run (text, pixel size,
// weight, wrap width, alignment), laid out and rasterised by TextRaster. Runs
// are rasterised at the drawable's real pixel size, so text stays sharp on
// high-density screens, and kept while they are drawn; a run unused for a few
// seconds is released.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/draw_list.h"
#include "platform/text/text_raster.h"

namespace platform::sdl {

/// The font every label uses.
inline constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct TextTexture {
    unsigned texture = 0; ///< GL texture name (RGBA, white glyphs; the colour is applied when drawn)
    int width = 0;        ///< pixels
    int height = 0;
    int lineSkip = 0;     ///< pixels from one baseline to the next
    std::uint64_t lastUsed = 0;
};

class TextCache {
public:
    TextCache(std::string regularPath = kDefaultFont, std::string boldPath = kDefaultBoldFont);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// False when FreeType could not start or the font file is missing (labels then draw nothing).
    bool ok() const { return raster_.ok(); }
    /// The texture of a run; null for empty text or a missing font. wrapPixels 0: break at '\n' only.
    const TextTexture* get(const std::string& text, int pixelSize, bool bold, int wrapPixels, TextAlign align);
    /// The same run made to fit a box of that many pixels (see fitRun); the fitting is worked out once a run and box.
    const TextTexture* getFitted(const std::string& text, int pixelSize, bool bold, int wrapPixels, TextAlign align,
                                 int boxWidth, int boxHeight);
    /// Line height in pixels of the font at a size.
    int lineSkip(int pixelSize, bool bold) { return raster_.lineSkip(pixelSize, bold); }
    /// Marks the end of a frame; releases runs unused for a while.
    void endFrame();
    std::size_t size() const { return runs_.size(); }

private:
    TextRaster raster_;
    TextImage image_; ///< scratch for the run being rasterised, kept to spare allocations
    std::uint64_t frame_ = 0;
    std::unordered_map<std::string, TextTexture> runs_;
    std::unordered_map<std::string, FittedRun> fitted_; ///< how each run and box was fitted
};

} // namespace platform::sdl
