#include "platform/sdl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <filesystem>

#include "platform/log.h"

namespace platform::sdl {

namespace {
constexpr std::uint64_t kKeepFrames = 180; // about three seconds at 60 frames a second
constexpr int kMaxPixelSize = 512;
} // namespace

TextCache::TextCache(std::string regularPath, std::string boldPath)
    : regularPath_(std::move(regularPath)), boldPath_(std::move(boldPath)) {
    if (TTF_Init() != 0) {
        log::error("text: SDL2_ttf did not start (", TTF_GetError(), "); labels will not be drawn");
        return;
    }
    ttfStarted_ = true;
    std::error_code ec;
    if (!std::filesystem::exists(regularPath_, ec)) {
        log::error("text: font ", regularPath_, " is missing; install fonts-dejavu-core (labels will not be drawn)");
        return;
    }
    if (!std::filesystem::exists(boldPath_, ec)) boldPath_ = regularPath_;
    ok_ = true;
}

TextCache::~TextCache() {
    for (auto& [key, run] : runs_) glDeleteTextures(1, &run.texture);
    if (regular_) TTF_CloseFont(regular_);
    if (bold_) TTF_CloseFont(bold_);
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextCache::font(int pixelSize, bool bold) {
    if (!ok_) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    // One face per weight, resized as needed: every size of its own would load the font again.
    TTF_Font*& f = bold ? bold_ : regular_;
    if (!f) {
        f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), pixelSize);
        if (!f) {
            log::error("text: cannot open font ", bold ? boldPath_ : regularPath_, ": ", TTF_GetError());
            ok_ = false;
            return nullptr;
        }
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        (bold ? boldSize_ : regularSize_) = pixelSize;
    }
    int& size = bold ? boldSize_ : regularSize_;
    if (size != pixelSize && TTF_SetFontSize(f, pixelSize) == 0) size = pixelSize;
    return f;
}

int TextCache::lineSkip(int pixelSize, bool bold) {
    TTF_Font* f = font(pixelSize, bold);
    return f ? TTF_FontLineSkip(f) : pixelSize;
}

const TextTexture* TextCache::get(const std::string& text, int pixelSize, bool bold, int wrapPixels, TextAlign align) {
    if (text.empty() || !ok_) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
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

    TTF_Font* f = font(pixelSize, bold);
    if (!f) return nullptr;
    TTF_SetFontWrappedAlign(f, align == TextAlign::Start    ? TTF_WRAPPED_ALIGN_LEFT
                               : align == TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                            : TTF_WRAPPED_ALIGN_RIGHT);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(std::max(0, wrapPixels)));
    if (!rendered) return nullptr; // e.g. text made only of line breaks
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;

    TextTexture run;
    run.width = rgba->w;
    run.height = rgba->h;
    run.lineSkip = TTF_FontLineSkip(f);
    run.lastUsed = frame_;
    glGenTextures(1, &run.texture);
    glBindTexture(GL_TEXTURE_2D, run.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows of an SDL surface may be padded; upload row by row when they are.
    if (rgba->pitch == rgba->w * 4) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        for (int y = 0; y < rgba->h; ++y) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, rgba->w, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                            static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch);
        }
    }
    SDL_FreeSurface(rgba);
    auto [it, inserted] = runs_.emplace(std::move(key), run);
    return &it->second;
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
