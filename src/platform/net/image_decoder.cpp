/*
 * Turns the bytes of a compressed picture into a tightly packed RGBA image, or into a null handle
 * and an error text. SDL_image is opened at run time by the first call that has bytes to decode,
 * and the outcome, good or bad, is kept for later calls. Each SDL object made on the way is
 * released before the function returns, so only the copied pixels leave it.
 */
#include "platform/net/image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>

#include <cstring>
#include <mutex>

namespace platform::net {
namespace {

// The picture library and its many codecs are loaded with the first picture, not at start: most runs
// never download one, and loading them costs about 1 MB of memory.
struct PictureLibrary {
    decltype(&IMG_Load_RW) load = nullptr;
    std::string missing; ///< why it could not be loaded
};

// Threads that arrive during the first load wait in call_once, and lib is only read afterwards. A
// failed load also counts as done, so it is not tried again.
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
        lib.load = reinterpret_cast<decltype(&IMG_Load_RW)>(dlsym(handle, "IMG_Load_RW"));
        if (init == nullptr || lib.load == nullptr) {
            // A null load is the one sign of failure decodeImage checks, so it is cleared even if
            // only IMG_Init was absent.
            lib.load = nullptr;
            lib.missing = std::string("the picture library ") + kName + " lacks IMG_Load_RW";
            return;
        }
        init(IMG_INIT_PNG | IMG_INIT_JPG);
    });
    return lib;
}

} // namespace

// Acts on the calling thread's SDL data alone, so it has to run on the thread that decoded.
void releaseDecoderThreadState() { SDL_TLSCleanup(); }

ImageHandle decodeImage(std::string_view bytes, std::string& error) {
    if (bytes.empty()) {
        error = "empty picture";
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
    // The 1 hands rw over: the loader closes it on failure too.
    SDL_Surface* loaded = lib.load(rw, 1);
    if (loaded == nullptr) {
        error = std::string("not a picture we can read: ") + SDL_GetError();
        return nullptr;
    }
    if (loaded->w > kMaxImageSide || loaded->h > kMaxImageSide) {
        error = "picture too large: " + std::to_string(loaded->w) + "x" + std::to_string(loaded->h);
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
    // Rows are copied one by one because pitch may exceed w * 4; the padding is dropped.
    for (int y = 0; y < h; ++y) {
        std::memcpy(pixels.data() + row * static_cast<std::size_t>(y),
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(rgba->pitch) * y, row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return makeImage(w, h, std::move(pixels));
}

} // namespace platform::net
