/*
 * Packs coverage bitmaps into one single-channel GL texture and remembers where each went. A
 * lookup returns a known cell at once; otherwise it reserves room on a shelf, uploads the bitmap
 * and records the cell. Once nothing fits, the caller starts a new page, and the replaced texture
 * lives until endFrame() so that quads already laid out can still sample it. Creating, filling and
 * deleting textures all need the GL context current, the destructor included.
 */
#include "platform/sdl/glyph_atlas.h"

#include <epoxy/gl.h>

namespace platform::sdl {

GlyphAtlas::~GlyphAtlas() {
    endFrame();
    if (texture_) glDeleteTextures(1, &texture_);
}

unsigned GlyphAtlas::texture() {
    if (texture_) return texture_;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // One channel of coverage, a quarter of RGBA's memory, read by the shader as white with it in alpha.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    const std::vector<std::uint8_t> empty(static_cast<std::size_t>(kPageSide) * kPageSide, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSide, kPageSide, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
    return texture_;
}

const AtlasCell* GlyphAtlas::cell(std::uint64_t key, int width, int height, const std::uint8_t* coverage) {
    if (auto it = cells_.find(key); it != cells_.end()) return &it->second;
    const int w = width + 2 * kRing, h = height + 2 * kRing;
    // With the ring, a bitmap over 1022 texels on a side fits no page, not even a fresh one.
    if (w > kPageSide || h > kPageSide) return nullptr;
    // The lowest shelf that takes it without wasting much of its height, else a new shelf below the others.
    Shelf* shelf = nullptr;
    for (Shelf& s : shelves_) {
        // For h = 20 this takes shelves 20 to 27 texels high (20 + 5 + 2).
        if (s.height >= h && s.height <= h + h / 4 + 2 && s.x + w <= kPageSide) {
            shelf = &s;
            break;
        }
    }
    if (!shelf && bottom_ + h <= kPageSide) {
        shelves_.push_back({bottom_, h, 0});
        bottom_ += h;
        shelf = &shelves_.back();
    }
    // No height is left for a new shelf, so any shelf tall enough will do, whatever it wastes.
    if (!shelf) {
        for (Shelf& s : shelves_) {
            if (s.height >= h && s.x + w <= kPageSide) {
                shelf = &s;
                break;
            }
        }
    }
    if (!shelf) return nullptr;
    const AtlasCell c{shelf->x, shelf->y, w, h};
    shelf->x += w;
    glBindTexture(GL_TEXTURE_2D, texture());
    // Coverage rows are tightly packed; at GL's default alignment of 4, a 7-byte row would be read
    // as 8 and the glyph would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only the bitmap is written; the ring keeps the zeros the page was created with.
    glTexSubImage2D(GL_TEXTURE_2D, 0, c.x + kRing, c.y + kRing, width, height, GL_RED, GL_UNSIGNED_BYTE, coverage);
    // Map elements stay put when the table grows, so the pointer holds until startPage() clears
    // the map.
    return &cells_.emplace(key, c).first->second;
}

void GlyphAtlas::startPage() {
    if (texture_) retired_.push_back(texture_);
    texture_ = 0;
    ++generation_;
    shelves_.clear();
    bottom_ = 0;
    cells_.clear();
}

void GlyphAtlas::endFrame() {
    if (retired_.empty()) return;
    glDeleteTextures(static_cast<GLsizei>(retired_.size()), retired_.data());
    retired_.clear();
}

} // namespace platform::sdl
