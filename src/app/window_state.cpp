/*
 * Reads and writes the window placement as a small JSON file. Reading accepts the file only as a
 * whole, with each field present, of the right type and in range. Writing fills a neighbouring
 * temporary file and renames it over the real one; failures are logged, not thrown.
 */
#include "app/window_state.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/log.h"

namespace app {

std::optional<platform::sdl::WindowPlacement> readWindowPlacement(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    // With exceptions off, broken JSON gives a discarded value, which fails the is_object test
    // below.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    const auto whole = [&](const char* key, int lo, int hi) -> std::optional<int> {
        if (!doc.is_object() || !doc.contains(key) || !doc[key].is_number_integer()) return std::nullopt;
        const long long v = doc[key].get<long long>();
        if (v < lo || v > hi) return std::nullopt;
        return static_cast<int>(v);
    };
    // Negative positions are valid: x = -1920 passes, while a width of 63 is refused.
    const auto x = whole("x", -32768, 32767), y = whole("y", -32768, 32767);
    const auto w = whole("width", 64, 8192), h = whole("height", 64, 8192);
    // The order matters: "fullscreen" is looked up only once it is known to exist, as a const
    // lookup of a missing key is undefined.
    if (!x || !y || !w || !h || !doc.contains("fullscreen") || !doc["fullscreen"].is_boolean()) {
        platform::log::warn("window: ", file.string(), " is not a window placement; opening at the default size");
        return std::nullopt;
    }
    return platform::sdl::WindowPlacement{*x, *y, *w, *h, doc["fullscreen"].get<bool>()};
}

void writeWindowPlacement(const std::filesystem::path& file, const platform::sdl::WindowPlacement& p) {
    const nlohmann::json doc{{"x", p.x}, {"y", p.y}, {"width", p.width}, {"height", p.height}, {"fullscreen", p.fullscreen}};
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        // The inner block closes the stream before the rename, since Windows can refuse to rename
        // an open file.
        std::ofstream out(temp, std::ios::trunc);
        out << doc.dump() << "\n";
        if (!out) {
            platform::log::warn("window: cannot write ", temp.string(), "; the window's place is not remembered");
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) platform::log::warn("window: cannot write ", file.string(), " (", ec.message(), ")");
}

} // namespace app
