#include "platform/sdl/text_cache.h"

#include <algorithm>

namespace platform::sdl {

namespace {
constexpr std::uint64_t kKeepFrames = 180; // about three seconds at 60 frames a second
} // namespace

TextCache::TextCache(std::string regularPath, std::string boldPath) : raster_(std::move(regularPath), std::move(boldPath)) {}

TextCache::~TextCache() = default;

bool TextCache::layOut(const std::string& text, int pixelSize, bool bold, int wrapPixels, TextAlign align, TextRun& run) {
    // Twice at most: a run that finds the page full starts a fresh one and is laid out on it again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!raster_.render(text, pixelSize, bold, wrapPixels, align, image_, &places_)) return false; // e.g. only line breaks
        run.width = image_.width;
        run.height = image_.height;
        run.lineSkip = image_.lineSkip;
        run.generation = atlas_.generation();
        run.glyphs.clear();
        bool full = false;
        constexpr float kTexel = 1.0f / static_cast<float>(GlyphAtlas::kPageSide);
        for (const GlyphPlace& g : places_) {
            const AtlasCell* c = atlas_.cell(GlyphAtlas::key(g.glyph, pixelSize, bold), g.width, g.height, g.coverage);
            if (!c) {
                full = true;
                break;
            }
            // The cell with its empty ring, cut to the block as a block of its own would cut it.
            const int x = g.x - GlyphAtlas::kRing, y = g.y - GlyphAtlas::kRing;
            const int x0 = std::max(0, x), y0 = std::max(0, y);
            const int x1 = std::min(run.width, x + c->width), y1 = std::min(run.height, y + c->height);
            if (x1 <= x0 || y1 <= y0) continue;
            GlyphQuad q;
            q.rect = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
            q.uv = {static_cast<float>(c->x + x0 - x) * kTexel, static_cast<float>(c->y + y0 - y) * kTexel,
                    static_cast<float>(x1 - x0) * kTexel, static_cast<float>(y1 - y0) * kTexel};
            run.glyphs.push_back(q);
        }
        if (!full) {
            run.page = atlas_.texture();
            return true;
        }
        if (attempt == 0) {
            atlas_.startPage();
            runs_.clear(); // laid out on the old page; each is laid out again when next drawn
        }
    }
    // Too many glyphs for even an empty page: what fitted is drawn.
    run.page = atlas_.texture();
    return true;
}

const TextRun* TextCache::get(const std::string& text, int pixelSize, bool bold, int wrapPixels, TextAlign align) {
    if (text.empty() || !raster_.ok()) return nullptr;
    pixelSize = std::clamp(pixelSize, kMinTextPixelSize, kMaxTextPixelSize);
    wrapPixels = std::max(0, wrapPixels);
    std::string key;
    key.reserve(text.size() + 24);
    key.append(std::to_string(pixelSize)).push_back(bold ? 'b' : 'r');
    key.append(std::to_string(wrapPixels)).push_back(static_cast<char>('0' + static_cast<int>(align)));
    key.push_back('|');
    key.append(text);
    if (auto it = runs_.find(key); it != runs_.end() && it->second.generation == atlas_.generation()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }

    TextRun run;
    if (!layOut(text, pixelSize, bold, wrapPixels, align, run)) return nullptr;
    run.lastUsed = frame_;
    auto [it, inserted] = runs_.insert_or_assign(std::move(key), std::move(run));
    return &it->second;
}

const TextRun* TextCache::getFitted(const std::string& text, int pixelSize, bool bold, int wrapPixels,
                                    TextAlign align, int boxWidth, int boxHeight) {
    if (text.empty() || !raster_.ok()) return nullptr;
    std::string key;
    key.reserve(text.size() + 40);
    key.append(std::to_string(pixelSize)).push_back(bold ? 'b' : 'r');
    key.append(std::to_string(wrapPixels)).push_back(static_cast<char>('0' + static_cast<int>(align)));
    key.append(std::to_string(boxWidth)).push_back('x');
    key.append(std::to_string(boxHeight)).push_back('|');
    key.append(text);
    auto it = fitted_.find(key);
    if (it == fitted_.end()) {
        if (fitted_.size() > 4096) fitted_.clear(); // counters and timers make new runs forever: keep it bounded
        it = fitted_.emplace(std::move(key), fitRun(raster_, text, pixelSize, bold, wrapPixels, align, boxWidth, boxHeight))
                 .first;
    }
    const FittedRun& run = it->second;
    return get(run.text, run.pixelSize, bold, run.wrapPixels, align);
}

void TextCache::endFrame() {
    ++frame_;
    atlas_.endFrame();
    if (frame_ % 60 != 0) return;
    for (auto it = runs_.begin(); it != runs_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            it = runs_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform::sdl
