#include "platform/sdl/text_cache.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace platform::sdl {

namespace {
constexpr std::uint64_t kKeepFrames = 180; // about three seconds at 60 frames a second
} // namespace

TextCache::TextCache(std::string regularPath, std::string boldPath) : raster_(std::move(regularPath), std::move(boldPath)) {}

TextCache::~TextCache() {
    for (auto& [key, run] : runs_) glDeleteTextures(1, &run.texture);
}

const TextTexture* TextCache::get(const std::string& text, int pixelSize, bool bold, int wrapPixels, TextAlign align) {
    if (text.empty() || !raster_.ok()) return nullptr;
    pixelSize = std::clamp(pixelSize, kMinTextPixelSize, kMaxTextPixelSize);
    wrapPixels = std::max(0, wrapPixels);
    std::string key;
    key.reserve(text.size() + 24);
    key.append(std::to_string(pixelSize)).push_back(bold ? 'b' : 'r');
    key.append(std::to_string(wrapPixels)).push_back(static_cast<char>('0' + static_cast<int>(align)));
    key.push_back('|');
    key.append(text);
    if (auto it = runs_.find(key); it != runs_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }

    if (!raster_.render(text, pixelSize, bold, wrapPixels, align, image_)) return nullptr; // e.g. only line breaks
    TextTexture run;
    run.width = image_.width;
    run.height = image_.height;
    run.lineSkip = image_.lineSkip;
    run.lastUsed = frame_;
    glGenTextures(1, &run.texture);
    glBindTexture(GL_TEXTURE_2D, run.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // One channel of coverage, a quarter of RGBA's memory, read by the shader as white with it in alpha.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, image_.width, image_.height, 0, GL_RED, GL_UNSIGNED_BYTE, image_.coverage.data());
    if (image_.coverage.capacity() > (std::size_t{1} << 20)) image_ = TextImage{}; // let a rare huge block go
    auto [it, inserted] = runs_.emplace(std::move(key), run);
    return &it->second;
}

const TextTexture* TextCache::getFitted(const std::string& text, int pixelSize, bool bold, int wrapPixels,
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
    if (frame_ % 60 != 0) return;
    for (auto it = runs_.begin(); it != runs_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = runs_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform::sdl
