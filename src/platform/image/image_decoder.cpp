#include "platform/image/image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace platform::net {
namespace {

// The picture library and its many codecs are loaded with the first picture, not at start: most runs
// never download one, and loading them costs about 1 MB of memory.
struct PictureLibrary {
    decltype(&IMG_LoadTyped_RW) load = nullptr;
    std::string missing; ///< why it could not be loaded
};

const PictureLibrary& pictureLibrary() {
    static PictureLibrary lib;
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr const char* kName = "libSDL2_image-2.0.so.0";
        void* handle = dlopen(kName, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            lib.missing = std::string("the picture library is missing (") + kName + ")";
            return;
        }
        // Kept loaded for the rest of the run: decoders may be running on other threads.
        auto init = reinterpret_cast<decltype(&IMG_Init)>(dlsym(handle, "IMG_Init"));
        lib.load = reinterpret_cast<decltype(&IMG_LoadTyped_RW)>(dlsym(handle, "IMG_LoadTyped_RW"));
        if (init == nullptr || lib.load == nullptr) {
            lib.load = nullptr;
            lib.missing = std::string("the picture library ") + kName + " lacks IMG_LoadTyped_RW";
            return;
        }
        init(IMG_INIT_PNG | IMG_INIT_JPG);
    });
    return lib;
}

std::uint32_t bigEndian(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

bool pngHeader(std::string_view b, int& width, int& height, std::string& error) {
    // The signature, then the IHDR chunk: its length, its type, the width and the height.
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") {
        error = "the PNG header is cut short or has no IHDR";
        return false;
    }
    const std::uint32_t w = bigEndian(b, 16, 4);
    const std::uint32_t h = bigEndian(b, 20, 4);
    // Anything past the cap is refused later anyway; clamp so the int cannot overflow.
    width = static_cast<int>(std::min<std::uint32_t>(w, 1u << 30));
    height = static_cast<int>(std::min<std::uint32_t>(h, 1u << 30));
    return true;
}

bool jpegHeader(std::string_view b, int& width, int& height, std::string& error) {
    // Walk the marker segments up to the first frame header (SOF0..SOF15, which are not DHT, JPG or DAC).
    std::size_t i = 2;
    while (i + 1 < b.size()) {
        if (static_cast<std::uint8_t>(b[i]) != 0xFF) break;
        const std::uint8_t marker = static_cast<std::uint8_t>(b[i + 1]);
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        i += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue; // no length follows
        if (marker == 0xD9 || marker == 0xDA) break;                          // image data before any size
        if (i + 2 > b.size()) break;
        const std::uint32_t length = bigEndian(b, i, 2);
        if (length < 2) break;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || i + 7 > b.size()) break;
            height = static_cast<int>(bigEndian(b, i + 3, 2));
            width = static_cast<int>(bigEndian(b, i + 5, 2));
            return true;
        }
        i += length;
    }
    error = "the JPEG header is cut short or has no frame size";
    return false;
}

} // namespace

bool readPictureHeader(std::string_view bytes, PictureFormat& format, int& width, int& height, std::string& error) {
    static constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};
    if (bytes.substr(0, 8) == kPngSignature) {
        format = PictureFormat::Png;
        return pngHeader(bytes, width, height, error);
    }
    if (bytes.size() >= 3 && static_cast<std::uint8_t>(bytes[0]) == 0xFF && static_cast<std::uint8_t>(bytes[1]) == 0xD8 &&
        static_cast<std::uint8_t>(bytes[2]) == 0xFF) {
        format = PictureFormat::Jpeg;
        return jpegHeader(bytes, width, height, error);
    }
    error = "not a PNG or JPEG picture";
    return false;
}

void releaseDecoderThreadState() { SDL_TLSCleanup(); }

ImageHandle decodeImage(std::string_view bytes, std::string& error) {
    if (bytes.empty()) {
        error = "empty picture";
        return nullptr;
    }
    PictureFormat format = PictureFormat::Png;
    int declaredWidth = 0;
    int declaredHeight = 0;
    if (!readPictureHeader(bytes, format, declaredWidth, declaredHeight, error)) return nullptr;
    if (declaredWidth <= 0 || declaredHeight <= 0) {
        error = "picture has no pixels: " + std::to_string(declaredWidth) + "x" + std::to_string(declaredHeight);
        return nullptr;
    }
    if (declaredWidth > kMaxImageSide || declaredHeight > kMaxImageSide) {
        error = "picture too large: " + std::to_string(declaredWidth) + "x" + std::to_string(declaredHeight) +
                " (at most " + std::to_string(kMaxImageSide) + " on a side)";
        return nullptr;
    }
    const PictureLibrary& lib = pictureLibrary();
    if (lib.load == nullptr) {
        error = lib.missing;
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    // Decoded as the format its header was read as, so the size checked is the size decoded.
    SDL_Surface* loaded = lib.load(rw, 1, format == PictureFormat::Png ? "PNG" : "JPG");
    if (loaded == nullptr) {
        error = std::string("not a picture we can read: ") + SDL_GetError();
        return nullptr;
    }
    if (loaded->w != declaredWidth || loaded->h != declaredHeight) {
        error = "picture decoded at another size than its header says: " + std::to_string(loaded->w) + "x" +
                std::to_string(loaded->h);
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    const int w = rgba->w;
    const int h = rgba->h;
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y) {
        std::memcpy(pixels.data() + row * static_cast<std::size_t>(y),
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(rgba->pitch) * y, row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return makeImage(w, h, std::move(pixels));
}

} // namespace platform::net
