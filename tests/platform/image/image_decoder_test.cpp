// Pictures from the network are outside input: their size is read from the
// header and checked before a single pixel is decoded.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/image_decoder.h"

namespace {

using platform::net::decodeImage;
using platform::net::kMaxImageSide;
using platform::net::PictureFormat;
using platform::net::readPictureHeader;

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string be16(std::uint32_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }

/// A PNG signature and IHDR claiming a size, followed by a little junk in place of pixel data.
std::string pngClaiming(std::uint32_t w, std::uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    s += be32(13) + "IHDR" + be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
    s += be32(8) + "IDAT" + std::string(8, '\x78') + be32(0);
    return s;
}

/// A JPEG with an APP0 segment and then a frame header (SOF0, or `sof`) claiming a size.
std::string jpegClaiming(std::uint32_t w, std::uint32_t h, unsigned char sof = 0xC0) {
    std::string s("\xFF\xD8", 2);
    s += std::string("\xFF\xE0", 2) + be16(16) + std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    s += std::string("\xFF", 1) + static_cast<char>(sof) + be16(17) + "\x08" + be16(h) + be16(w) + "\x03";
    s += std::string(9, '\x11');
    return s;
}

std::string encoded(bool jpeg, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 90, 255));
    std::vector<char> buffer(64 * 1024);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    if (jpeg) {
        IMG_SaveJPG_RW(s, rw, 0, 90);
    } else {
        IMG_SavePNG_RW(s, rw, 0);
    }
    const auto size = static_cast<std::size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(buffer.data(), size);
}

TEST(ImageDecoderTest, TheSizeComesFromTheHeaderOfPngsAndJpegs) {
    struct Case {
        const char* name;
        std::string bytes;
        PictureFormat format;
        int width, height;
    };
    const Case cases[] = {
        {"png", encoded(false, 7, 3), PictureFormat::Png, 7, 3},
        {"jpeg", encoded(true, 9, 5), PictureFormat::Jpeg, 9, 5},
        {"huge png", pngClaiming(60000, 70000), PictureFormat::Png, 60000, 70000},
        {"progressive jpeg", jpegClaiming(300, 200, 0xC2), PictureFormat::Jpeg, 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureFormat format{};
        int w = 0, h = 0;
        std::string error;
        ASSERT_TRUE(readPictureHeader(c.bytes, format, w, h, error)) << error;
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

TEST(ImageDecoderTest, PicturesLargerThanTheCapOrUnreadableAreRefusedBeforeDecoding) {
    const std::string png = encoded(false, 4, 4);
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason; // a part of the error
    };
    const Case cases[] = {
        {"png too wide", pngClaiming(kMaxImageSide + 1, 16), "too large"},
        {"png too tall", pngClaiming(16, kMaxImageSide + 1), "too large"},
        {"png of a billion pixels in 60 bytes", pngClaiming(40000, 40000), "too large"},
        {"png of no pixels", pngClaiming(0, 16), "no pixels"},
        {"jpeg too large", jpegClaiming(20000, 20000), "too large"},
        {"progressive jpeg too large", jpegClaiming(9000, 10, 0xC2), "too large"},
        {"png cut inside its header", png.substr(0, 20), "cut short"},
        {"jpeg without a frame header", std::string("\xFF\xD8\xFF\xD9", 4), "no frame size"},
        {"gif", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14), "not a PNG or JPEG"},
        {"json", "{\"games\": []}", "not a PNG or JPEG"},
        {"nothing", "", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(decodeImage(c.bytes, error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(ImageDecoderTest, PicturesWithinTheCapDecodeToTheirHeaderSize) {
    for (const bool jpeg : {false, true}) {
        SCOPED_TRACE(jpeg ? "jpeg" : "png");
        std::string error;
        const auto image = decodeImage(encoded(jpeg, 12, 8), error);
        ASSERT_NE(image, nullptr) << error;
        EXPECT_EQ(image->width, 12);
        EXPECT_EQ(image->height, 8);
        EXPECT_EQ(image->rgba.size(), 12u * 8u * 4u);
    }
}

} // namespace
