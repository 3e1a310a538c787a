#pragma once
// Lays out and rasterises interface text with FreeType, with no GL involved:
// a run (text, pixel size, weight, wrap width, alignment) becomes a block of
// glyph coverage, one byte a pixel; it is drawn as white with that alpha, so
// the colour is applied when drawn. Lines break at '\n' and, given a wrap width, at spaces;
// a word wider than the wrap width is broken between characters. Each line is
// aligned within the block, which is as wide as its widest line and as tall as
// its lines (plus any descender of the last line reaching below them).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/draw_list.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace platform::sdl {

/// Sizes outside this range are clamped.
inline constexpr int kMinTextPixelSize = 1;
inline constexpr int kMaxTextPixelSize = 512;
/// Neither side of a block grows past this, which GL drivers accept as a texture side; the rest is cut.
inline constexpr int kMaxTextBlockSide = 4096;

/// One laid-out line: where it sits in the block and which bytes of the text it shows.
struct TextLine {
    int x = 0;              ///< left edge in the block, pixels
    int width = 0;          ///< pixels
    std::size_t begin = 0;  ///< byte offsets into the text, end exclusive; the break itself is not included
    std::size_t end = 0;
};

struct TextImage {
    int width = 0;    ///< pixels
    int height = 0;
    int lineSkip = 0; ///< pixels from one baseline to the next
    int ascent = 0;   ///< pixels from the top of a line to its baseline
    std::vector<TextLine> lines;
    std::vector<std::uint8_t> coverage; ///< width * height bytes, rows top to bottom, no padding
};

/// Where one glyph of a laid-out run sits in its block, for drawing runs from a glyph atlas.
struct GlyphPlace {
    unsigned glyph = 0;                      ///< glyph index in its face: one bitmap per face, size and index
    int x = 0, y = 0, width = 0, height = 0; ///< the glyph's bitmap in the block (may reach past its edges)
    const std::uint8_t* coverage = nullptr;  ///< width * height, valid until the raster's next call
};

/// Decodes UTF-8, one code point at a time; bytes that do not form a valid, shortest
/// sequence come out as U+FFFD, each maximal bad part once, and it never reads past the end.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);

class TextRaster {
public:
    TextRaster(std::string regularPath, std::string boldPath);
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;

    /// False when FreeType could not start or the regular font cannot be opened.
    bool ok() const { return ok_; }
    /// Lays out and rasterises a run into out. False (out cleared) for text with nothing to show or a missing font.
    /// wrapPixels 0: break at '\n' only. Given places, it lays out only: each inked glyph goes there and the
    /// block's coverage is left empty.
    bool render(std::string_view text, int pixelSize, bool bold, int wrapPixels, TextAlign align, TextImage& out,
                std::vector<GlyphPlace>* places = nullptr);
    /// Line height in pixels of the font at a size.
    int lineSkip(int pixelSize, bool bold);
    /// Glyph caches held, one per face and size (the least recently used sizes are dropped past a few).
    std::size_t cachedSizes() const { return sizes_.size(); }

private:
    struct Glyph {
        unsigned index = 0; ///< glyph index in the face, for kerning
        int left = 0, top = 0, width = 0, height = 0; ///< bitmap placement from the pen on the baseline
        int advance = 0;                              ///< 26.6 fixed point
        std::vector<std::uint8_t> coverage;           ///< width * height
    };
    struct SizeCache {
        int lineSkip = 0, ascent = 0;
        std::uint64_t lastUsed = 0;
        std::unordered_map<char32_t, Glyph> glyphs;
    };

    SizeCache* sizeCache(int pixelSize, bool bold);
    const Glyph* glyph(SizeCache& cache, bool bold, char32_t c);
    int kerning(bool bold, unsigned left, unsigned right) const;
    void dropOldSizes();

    std::string regularPath_, boldPath_;
    bool ok_ = false;
    FT_Library library_ = nullptr;
    FT_Face regular_ = nullptr;
    FT_Face bold_ = nullptr;
    int regularSize_ = 0, boldSize_ = 0; ///< the size each face is set to now
    bool hasKerning_[2] = {false, false};
    std::uint64_t uses_ = 0;
    std::unordered_map<int, SizeCache> sizes_; ///< key: pixel size * 2 + bold
};

/// How a run is drawn so that it fits its box: the text (elided when it must be), its size and wrap width.
struct FittedRun {
    std::string text;
    int pixelSize = 0;
    int wrapPixels = 0;
};

/// Fits a run into a box of boxWidth x boxHeight pixels. A run wider than its box (or, wrapped, taller)
/// is made smaller, down to minScale of its size; a single line still too wide at that size is cut
/// with an ellipsis, a wrapped run is left at it. A run that fits, or that shows nothing, is kept.
FittedRun fitRun(TextRaster& raster, const std::string& text, int pixelSize, bool bold, int wrapPixels,
                 TextAlign align, int boxWidth, int boxHeight, float minScale = 0.6f);

} // namespace platform::sdl
