#pragma once
// Running fortune-stride in a window for the windowed tests, and reading the
// screenshots it writes.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

inline std::string gameBinary() {
    const char* dir = std::getenv("FS_TEST_BIN_DIR");
    return dir ? (std::filesystem::path(dir) / "fortune-stride").string() : std::string();
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Runs the game on an X display with a script and its data in `dir`; standard output and error go to
/// dir/out.txt and dir/err.txt. Returns what std::system returns.
inline int runInWindow(const std::string& display, const std::string& dir, const std::string& script,
                       const std::string& extraArgs = {}) {
    // The X and GL libraries keep a few allocations to the end of the process;
    // the game's own leaks are checked by the headless tests in-process.
    // No ads and no network, so nothing from outside changes what is drawn.
    const std::string offline = " FS_ADS_FILL=0 FS_AD_SETTINGS_URL=http://127.0.0.1:9/ FS_HOUSE_ADS_URL=http://127.0.0.1:9/"
                                " FS_CONNECTIVITY_URL=http://127.0.0.1:9/";
    const std::string command = "DISPLAY=" + display + " SDL_AUDIODRIVER=dummy" + offline + " ASAN_OPTIONS=detect_leaks=0 '" +
                                gameBinary() + "' " + extraArgs + " --data-dir '" + dir + "/data' --script '" + script +
                                "' > '" + dir + "/out.txt' 2> '" + dir + "/err.txt'";
    return std::system(command.c_str());
}

/// A picture's pixels as RGBA.
struct Pixels {
    SDL_Surface* surface = nullptr;
    explicit Pixels(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Pixels() { SDL_FreeSurface(surface); }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;
    int width() const { return surface ? surface->w : 0; }
    int height() const { return surface ? surface->h : 0; }
    SDL_Color at(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    }
    /// Pixels in a rectangle for which the test holds.
    template <class F> int count(int x0, int y0, int x1, int y1, F test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
};

} // namespace testing_support
