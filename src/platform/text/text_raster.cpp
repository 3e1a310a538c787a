#include "platform/text/text_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "platform/log.h"

namespace platform::sdl {

namespace {

constexpr std::size_t kMaxCachedSizes = 8; // a zooming world label walks through sizes; keep the recent ones
constexpr char32_t kReplacement = 0xFFFD;

// Light hinting snaps outlines to the pixel grid vertically only: crisp
// baselines and stems, shapes close to the design, whole-pixel advances.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT;

int ceilPixels(FT_Long v26_6) { return static_cast<int>((v26_6 + 63) >> 6); }
int roundPixels(FT_Long v26_6) { return static_cast<int>((v26_6 + 32) >> 6); }

bool isSpace(char32_t c) { return c == U' '; } // tabs are read as spaces

} // namespace

char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos++);
    if (b0 < 0x80) return b0;
    int more = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte, which rules out overlong forms and surrogates
    char32_t c = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        more = 1;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        more = 2;
        c = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        more = 3;
        c = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < more; ++k) {
        if (pos >= text.size()) return kReplacement;
        const unsigned char b = byte(pos);
        if (b < lo || b > hi) return kReplacement; // this byte starts the next character
        lo = 0x80;
        hi = 0xBF;
        c = (c << 6) | (b & 0x3F);
        ++pos;
    }
    return c;
}

TextRaster::TextRaster(std::string regularPath, std::string boldPath)
    : regularPath_(std::move(regularPath)), boldPath_(std::move(boldPath)) {
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        log::error("text: FreeType did not start; labels will not be drawn");
        return;
    }
    if (FT_New_Face(library_, regularPath_.c_str(), 0, &regular_) != 0) {
        regular_ = nullptr;
        log::error("text: cannot open font ", regularPath_, "; install fonts-dejavu-core (labels will not be drawn)");
        return;
    }
    hasKerning_[0] = FT_HAS_KERNING(regular_);
    ok_ = true;
}

TextRaster::~TextRaster() {
    if (regular_) FT_Done_Face(regular_);
    if (bold_) FT_Done_Face(bold_);
    if (library_) FT_Done_FreeType(library_);
}

TextRaster::SizeCache* TextRaster::sizeCache(int pixelSize, bool bold) {
    if (!ok_) return nullptr;
    pixelSize = std::clamp(pixelSize, kMinTextPixelSize, kMaxTextPixelSize);
    if (bold && !bold_) {
        // The bold face opens with its first label; without it bold text falls back to the regular face.
        if (FT_New_Face(library_, boldPath_.c_str(), 0, &bold_) != 0) {
            log::warn("text: cannot open font ", boldPath_, "; bold labels use the regular face");
            bold_ = nullptr;
            if (FT_New_Face(library_, regularPath_.c_str(), 0, &bold_) != 0) {
                bold_ = nullptr;
                return nullptr;
            }
        }
        hasKerning_[1] = FT_HAS_KERNING(bold_);
    }
    // One face per weight, resized as needed; the glyphs of each size are kept apart.
    FT_Face face = bold ? bold_ : regular_;
    int& faceSize = bold ? boldSize_ : regularSize_;
    if (faceSize != pixelSize) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
        faceSize = pixelSize;
    }
    auto [it, inserted] = sizes_.try_emplace(pixelSize * 2 + (bold ? 1 : 0));
    SizeCache& cache = it->second;
    cache.lastUsed = ++uses_;
    if (inserted) {
        // Whole pixels from the design metrics, rounded up so no line is shorter than the font asks.
        const FT_Fixed scale = face->size->metrics.y_scale;
        cache.lineSkip = std::max(1, ceilPixels(FT_MulFix(face->height, scale)));
        cache.ascent = ceilPixels(FT_MulFix(face->ascender, scale));
        dropOldSizes();
    }
    return &cache;
}

void TextRaster::dropOldSizes() {
    while (sizes_.size() > kMaxCachedSizes) {
        auto oldest = sizes_.begin();
        for (auto it = sizes_.begin(); it != sizes_.end(); ++it)
            if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        sizes_.erase(oldest);
    }
}

const TextRaster::Glyph* TextRaster::glyph(SizeCache& cache, bool bold, char32_t c) {
    if (auto it = cache.glyphs.find(c); it != cache.glyphs.end()) return &it->second;
    // The face is set to this cache's size: sizeCache() ran for this run.
    FT_Face face = bold ? bold_ : regular_;
    Glyph g;
    g.index = FT_Get_Char_Index(face, c);
    if (g.index == 0 && c != kReplacement) g.index = FT_Get_Char_Index(face, kReplacement);
    if (FT_Load_Glyph(face, g.index, kLoadFlags) == 0 && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.advance = static_cast<int>(slot->advance.x);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY || bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            g.width = static_cast<int>(bm.width);
            g.height = static_cast<int>(bm.rows);
            g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
            for (int y = 0; y < g.height; ++y) {
                const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
                std::uint8_t* dst = g.coverage.data() + static_cast<std::size_t>(y) * g.width;
                for (int x = 0; x < g.width; ++x) {
                    dst[x] = bm.pixel_mode == FT_PIXEL_MODE_GRAY ? row[x] : ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255;
                }
            }
        }
    }
    return &cache.glyphs.emplace(c, std::move(g)).first->second;
}

int TextRaster::kerning(bool bold, unsigned left, unsigned right) const {
    if (!hasKerning_[bold ? 1 : 0] || left == 0 || right == 0) return 0;
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(bold ? bold_ : regular_, left, right, FT_KERNING_DEFAULT, &k) != 0) return 0;
    return static_cast<int>(k.x);
}

int TextRaster::lineSkip(int pixelSize, bool bold) {
    const SizeCache* cache = sizeCache(pixelSize, bold);
    return cache ? cache->lineSkip : std::clamp(pixelSize, kMinTextPixelSize, kMaxTextPixelSize);
}

bool TextRaster::render(std::string_view text, int pixelSize, bool bold, int wrapPixels, TextAlign align, TextImage& out,
                        std::vector<GlyphPlace>* places) {
    if (places) places->clear();
    out.width = out.height = 0;
    out.lines.clear();
    out.coverage.clear();
    if (text.empty()) return false;
    SizeCache* cache = sizeCache(pixelSize, bold);
    if (!cache) return false;
    out.lineSkip = cache->lineSkip;
    out.ascent = cache->ascent;

    // Glyphs of the whole run, each with the bytes it came from.
    struct Item {
        char32_t c;
        const Glyph* glyph;
        std::size_t begin, end;
    };
    std::vector<Item> items;
    items.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t begin = pos;
        char32_t c = nextCodePoint(text, pos);
        if (c == U'\t') c = U' ';
        if (c != U'\n' && (c < 0x20 || c == 0x7F)) continue; // other control characters show nothing
        items.push_back({c, c == U'\n' ? nullptr : glyph(*cache, bold, c), begin, pos});
    }

    // Break into lines, [first, last) items each, trailing spaces left out: at every
    // '\n', and with a wrap width after the last word that fits.
    struct Range {
        std::size_t first, last;
    };
    std::vector<Range> ranges;
    const std::size_t n = items.size();
    const auto wrapParagraph = [&](std::size_t start, std::size_t stop) {
        do {
            std::size_t end = stop, resume = stop;
            std::size_t wordEnd = stop; // the space after the last whole word seen
            long pen = 0;
            unsigned prev = 0;
            for (std::size_t j = start; wrapPixels > 0 && j < stop; ++j) {
                const Item& it = items[j];
                const long next = pen + kerning(bold, prev, it.glyph->index) + it.glyph->advance;
                if (!isSpace(it.c) && j > start && roundPixels(next) > wrapPixels) {
                    end = resume = wordEnd != stop ? wordEnd : j; // no space: the word is broken here
                    break;
                }
                if (isSpace(it.c) && j > start && !isSpace(items[j - 1].c)) wordEnd = j;
                pen = next;
                prev = it.glyph->index;
            }
            std::size_t last = end;
            while (last > start && isSpace(items[last - 1].c)) --last;
            ranges.push_back({start, last});
            while (resume < stop && isSpace(items[resume].c)) ++resume; // a wrapped line starts at its word
            start = resume;
        } while (start < stop);
    };
    std::size_t paragraph = 0;
    for (std::size_t k = 0; k <= n; ++k) {
        if (k < n && items[k].c != U'\n') continue;
        wrapParagraph(paragraph, k);
        paragraph = k + 1;
    }

    // Place each line's glyphs on whole pixels and measure the line from its pen and its ink.
    struct Placed {
        const Glyph* glyph;
        int x; ///< from the line's left edge
    };
    std::vector<Placed> placed;
    std::vector<std::size_t> lineStarts; // into placed
    int width = 0, below = 0;
    const int lineCount = static_cast<int>(ranges.size());
    for (int l = 0; l < lineCount; ++l) {
        const Range& r = ranges[static_cast<std::size_t>(l)];
        lineStarts.push_back(placed.size());
        long pen = 0;
        unsigned prev = 0;
        int minX = 0, maxX = 0;
        for (std::size_t k = r.first; k < r.last; ++k) {
            const Glyph* g = items[k].glyph;
            pen += kerning(bold, prev, g->index);
            const int x = roundPixels(pen);
            placed.push_back({g, x});
            if (g->width > 0) {
                minX = std::min(minX, x + g->left);
                maxX = std::max(maxX, x + g->left + g->width);
                if (l == lineCount - 1) below = std::max(below, g->height - g->top);
            }
            pen += g->advance;
            prev = g->index;
            maxX = std::max(maxX, roundPixels(pen));
        }
        // Ink left of the pen's start (a negative side bearing) moves the line right.
        for (std::size_t p = lineStarts.back(); p < placed.size(); ++p) placed[p].x -= minX;
        TextLine line;
        line.width = maxX - minX;
        line.begin = r.first < n ? items[r.first].begin : text.size();
        line.end = r.first < r.last ? items[r.last - 1].end : line.begin;
        out.lines.push_back(line);
        width = std::max(width, line.width);
    }
    if (width == 0) {
        out.lines.clear();
        return false;
    }

    // The last line's descenders may reach below its line; the block grows to keep them.
    const int descentRoom = cache->lineSkip - cache->ascent;
    out.width = std::min(width, kMaxTextBlockSide);
    out.height = std::min(lineCount * cache->lineSkip + std::max(0, below - descentRoom), kMaxTextBlockSide);
    if (!places) out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 0);

    lineStarts.push_back(placed.size());
    for (int l = 0; l < lineCount; ++l) {
        TextLine& line = out.lines[static_cast<std::size_t>(l)];
        line.x = align == TextAlign::Start ? 0 : align == TextAlign::Center ? (width - line.width) / 2 : width - line.width;
        const int baseline = l * cache->lineSkip + cache->ascent;
        for (std::size_t p = lineStarts[static_cast<std::size_t>(l)]; p < lineStarts[static_cast<std::size_t>(l) + 1]; ++p) {
            const Glyph& g = *placed[p].glyph;
            const int gx = line.x + placed[p].x + g.left, gy = baseline - g.top;
            if (places) {
                if (g.width > 0 && g.height > 0) places->push_back({g.index, gx, gy, g.width, g.height, g.coverage.data()});
                continue;
            }
            const int x0 = std::max(0, gx), x1 = std::min(out.width, gx + g.width);
            const int y0 = std::max(0, gy), y1 = std::min(out.height, gy + g.height);
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* src = g.coverage.data() + static_cast<std::size_t>(y - gy) * g.width;
                std::uint8_t* dst = out.coverage.data() + static_cast<std::size_t>(y) * out.width;
                for (int x = x0; x < x1; ++x) dst[x] = std::max(dst[x], src[x - gx]); // overlaps keep the stronger
            }
        }
    }
    return true;
}

FittedRun fitRun(TextRaster& raster, const std::string& text, int pixelSize, bool bold, int wrapPixels,
                 TextAlign align, int boxWidth, int boxHeight, float minScale) {
    FittedRun run{text, pixelSize, wrapPixels};
    if (boxWidth <= 0 || boxHeight <= 0) return run;
    TextImage image;
    // A single line must keep to the box's width; wrapped lines always do, so they must keep to its height.
    const auto fits = [&](std::string_view t, int size) {
        if (!raster.render(t, size, bold, wrapPixels > 0 ? std::max(1, wrapPixels) : 0, align, image)) return true;
        if (wrapPixels > 0) return static_cast<int>(image.lines.size()) * image.lineSkip <= boxHeight;
        return image.width <= boxWidth;
    };
    if (fits(text, pixelSize)) return run;
    const int floor = std::max(kMinTextPixelSize, static_cast<int>(static_cast<float>(pixelSize) * minScale));
    // Step down from the size the overflow suggests; kerning and hinting make the width only nearly linear.
    int size = pixelSize;
    if (wrapPixels == 0 && image.width > 0) size = std::max(floor, pixelSize * boxWidth / image.width);
    else size = std::max(floor, size - std::max(1, size / 12));
    for (int tries = 0; tries < 24; ++tries) {
        if (fits(text, size)) {
            run.pixelSize = size;
            return run;
        }
        if (size == floor) break;
        size = std::max(floor, size - std::max(1, size / 24));
    }
    run.pixelSize = floor;
    if (wrapPixels > 0) return run;
    // Still too wide at the smallest size: keep as many whole characters as fit before an ellipsis.
    std::vector<std::size_t> ends; // byte offset after each code point
    for (std::size_t pos = 0; pos < text.size();) {
        nextCodePoint(text, pos);
        ends.push_back(pos);
    }
    std::size_t lo = 0, hi = ends.size(); // characters kept: lo fits (0 always shows just the ellipsis)
    while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (fits(text.substr(0, ends[mid - 1]) + "\u2026", floor)) lo = mid;
        else hi = mid - 1;
    }
    run.text = (lo > 0 ? text.substr(0, ends[lo - 1]) : std::string()) + "\u2026";
    return run;
}

} // namespace platform::sdl
