#include "game/scenes/sprite_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/render/sprite_library.h"

namespace scenes::art {

namespace {

struct Rgba {
    float r, g, b, a;
};

// A five-pointed star, tip up: its ten corners.
struct Star {
    float px[10], py[10];
    Star(float cx, float cy, float outer) {
        for (int i = 0; i < 10; ++i) {
            const float angle = -std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
            const float radius = i % 2 == 0 ? outer : outer * 0.42f;
            px[i] = cx + radius * std::cos(angle);
            py[i] = cy + radius * std::sin(angle);
        }
    }
    bool contains(float x, float y) const {
        bool inside = false;
        for (int i = 0, j = 9; i < 10; j = i++) {
            if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i])
                inside = !inside;
        }
        return inside;
    }
};

// Paints one star (an outline colour around a fill) with 4 x 4 samples a pixel.
void paintStar(std::vector<Rgba>& px, int w, int h, float cx, float cy, float outer, Rgba fill, Rgba rim) {
    const Star outline(cx, cy, outer), body(cx, cy + outer * 0.04f, outer * 0.78f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int inRim = 0, inFill = 0;
            if (std::abs(static_cast<float>(x) - cx) > outer + 1 || std::abs(static_cast<float>(y) - cy) > outer + 1) continue;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const float fx = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f;
                    const float fy = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f;
                    if (outline.contains(fx, fy)) ++inRim;
                    if (body.contains(fx, fy)) ++inFill;
                }
            }
            if (inRim == 0) continue;
            const float cover = static_cast<float>(inRim) / 16.0f;
            const float inner = static_cast<float>(inFill) / static_cast<float>(inRim);
            Rgba c{rim.r + (fill.r - rim.r) * inner, rim.g + (fill.g - rim.g) * inner,
                   rim.b + (fill.b - rim.b) * inner, (rim.a + (fill.a - rim.a) * inner) * cover};
            // A little shine on the upper half of a lit star.
            if (fill.a > 0.9f && static_cast<float>(y) < cy - outer * 0.1f) {
                c.r = std::min(1.0f, c.r + 0.08f * inner);
                c.g = std::min(1.0f, c.g + 0.08f * inner);
                c.b = std::min(1.0f, c.b + 0.08f * inner);
            }
            px[static_cast<std::size_t>(y * w + x)] = c;
        }
    }
}

platform::ImageHandle toImage(const std::vector<Rgba>& px, int w, int h) {
    std::vector<std::uint8_t> bytes(px.size() * 4);
    for (std::size_t i = 0; i < px.size(); ++i) {
        bytes[i * 4 + 0] = static_cast<std::uint8_t>(std::lround(px[i].r * 255));
        bytes[i * 4 + 1] = static_cast<std::uint8_t>(std::lround(px[i].g * 255));
        bytes[i * 4 + 2] = static_cast<std::uint8_t>(std::lround(px[i].b * 255));
        bytes[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(px[i].a * 255));
    }
    return platform::makeImage(w, h, std::move(bytes));
}

Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

platform::ImageHandle wheelImage(const std::vector<platform::Color>& sectors) {
    constexpr int size = 512;
    constexpr float centre = size / 2.0f, outer = centre - 2.0f, rim = outer * 0.9f, spoke = 2.5f;
    const float pi = std::numbers::pi_v<float>;
    const int n = static_cast<int>(sectors.size());
    const float step = 2.0f * pi / static_cast<float>(n);
    const Rgba white{1, 1, 1, 1}, gold{1.0f, 0.80f, 0.22f, 1}, deepGold{0.70f, 0.45f, 0.05f, 1};
    std::vector<Rgba> px(static_cast<std::size_t>(size * size), Rgba{0, 0, 0, 0});
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - centre, dy = centre - (static_cast<float>(y) + 0.5f);
            const float r = std::hypot(dx, dy);
            if (r > outer + 1.0f) continue;
            // Clockwise from the top: sector i is centred at 90 - i x (360 / n) degrees.
            float turn = std::fmod(pi / 2 - std::atan2(dy, dx) + step / 2 + 4 * pi, 2 * pi);
            const int i = std::min(n - 1, static_cast<int>(turn / step));
            const platform::Color c = sectors[static_cast<std::size_t>(i)];
            // Each sector lightens a little toward the rim.
            Rgba colour = mix(Rgba{c.r * 0.82f, c.g * 0.82f, c.b * 0.82f, 1}, Rgba{c.r, c.g, c.b, 1}, r / rim);
            const float fromEdge = std::min(turn - static_cast<float>(i) * step, static_cast<float>(i + 1) * step - turn);
            colour = mix(colour, white, std::clamp(spoke + 0.5f - r * std::sin(fromEdge), 0.0f, 1.0f) * 0.95f);
            // The gold rim, with a darker inner and outer line.
            const float inRim = std::clamp(r - rim + 0.5f, 0.0f, 1.0f);
            const float band = (r - rim) / (outer - rim);
            const Rgba rimColour = band < 0.18f || band > 0.86f ? deepGold : gold;
            colour = mix(colour, rimColour, inRim);
            colour.a = std::clamp(outer + 0.5f - r, 0.0f, 1.0f);
            px[static_cast<std::size_t>(y * size + x)] = colour;
        }
    }
    return toImage(px, size, size);
}

platform::ImageHandle starsImage(int lit) {
    constexpr int w = 192, h = 96;
    std::vector<Rgba> px(static_cast<std::size_t>(w * h), Rgba{0, 0, 0, 0});
    const Rgba gold{1.0f, 0.80f, 0.18f, 1.0f}, goldRim{0.72f, 0.43f, 0.02f, 1.0f};
    const Rgba off{0.80f, 0.78f, 0.86f, 1.0f}, offRim{0.55f, 0.52f, 0.62f, 1.0f};
    for (int i = 0; i < 2; ++i) {
        const bool on = i < lit;
        paintStar(px, w, h, 48.0f + 96.0f * static_cast<float>(i), 50.0f, 45.0f, on ? gold : off, on ? goldRim : offRim);
    }
    return toImage(px, w, h);
}

} // namespace

std::string levelStarsSprite(int stars) { return "LevelStars" + std::to_string(std::clamp(stars, 0, 2)); }

void defineLevelStars() {
    if (engine::sprites::has(levelStarsSprite(2))) return;
    for (int lit = 0; lit <= 2; ++lit) {
        engine::sprites::define(levelStarsSprite(lit), platform::Sprite{starsImage(lit), {0, 0, 1, 1}, platform::SpriteShape::Solid});
    }
}

void defineSpinWheel(const std::vector<platform::Color>& sectors) {
    if (engine::sprites::has(kSpinWheelSprite) || sectors.empty()) return;
    engine::sprites::define(kSpinWheelSprite, platform::Sprite{wheelImage(sectors), {0, 0, 1, 1}, platform::SpriteShape::Solid});
}

} // namespace scenes::art
