/*
 * Paints the game's pictures in code and registers them as named sprites: the spin wheel, the
 * level stars, the icons and the balls. Each define function first checks whether its name is
 * taken, so a picture is painted once and later calls cost little. A painter then works out a
 * colour and a coverage for each pixel in a float buffer, toImage packs that buffer into bytes,
 * and the sprite library gets the result as a whole-image sprite. Palette colours are read while
 * painting, so a later palette change does not reach a picture that is already defined.
 */
#include "game/scenes/sprite_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/sprite_library.h"
#include "game/scenes/ui_kit.h"

namespace scenes::art {

namespace {

// Channels run from 0 to 1 and the colour is not multiplied by alpha. Values may go above 1 while
// painting; toImage clamps them.
struct Rgba {
    float r, g, b, a;
};

// A palette colour the pictures are painted with; read once before painting, not per pixel.
Rgba rgba(kit::PaletteColour name) {
    const platform::Color c = name;
    return {c.r, c.g, c.b, c.a};
}

// Expects w x h pixels, row by row from the top. Clamping comes before rounding because a ball's
// highlight can push a channel past 1, which would not fit in a byte; 0.5 becomes 128.
platform::ImageHandle toImage(const std::vector<Rgba>& px, int w, int h) {
    std::vector<std::uint8_t> bytes(px.size() * 4);
    const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (std::size_t i = 0; i < px.size(); ++i) {
        bytes[i * 4 + 0] = byte(px[i].r);
        bytes[i * 4 + 1] = byte(px[i].g);
        bytes[i * 4 + 2] = byte(px[i].b);
        bytes[i * 4 + 3] = byte(px[i].a);
    }
    return platform::makeImage(w, h, std::move(bytes));
}

// t is not clamped. The wheel passes slightly more than 1 beyond the inner edge of its rim, where
// the rim colour then covers the result.
Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Needs at least one sector, as the step is a full turn divided by their number; defineSpinWheel
// turns an empty list away.
platform::ImageHandle wheelImage(const std::vector<platform::Color>& sectors) {
    constexpr int size = 512;
    // In pixels: outer is 254, which leaves 2 pixels for the soft edge, and the rim begins at
    // about 228.6.
    constexpr float centre = size / 2.0f, outer = centre - 2.0f, rim = outer * 0.9f, spoke = 2.5f;
    const float pi = std::numbers::pi_v<float>;
    const int n = static_cast<int>(sectors.size());
    const float step = 2.0f * pi / static_cast<float>(n);
    const Rgba white = rgba(kit::kWhite), gold = rgba({"wheel-rim"}), deepGold = rgba({"wheel-rim-edge"});
    std::vector<Rgba> px(static_cast<std::size_t>(size * size), Rgba{0, 0, 0, 0});
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measured from the pixel's centre, with dy flipped so that up is positive.
            const float dx = static_cast<float>(x) + 0.5f - centre, dy = centre - (static_cast<float>(y) + 0.5f);
            const float r = std::hypot(dx, dy);
            if (r > outer + 1.0f) continue;
            // Clockwise from the top: sector i is centred at 90 - i x (360 / n) degrees.
            float turn = std::fmod(pi / 2 - std::atan2(dy, dx) + step / 2 + 4 * pi, 2 * pi);
            // The added half step puts sector 0 astride the top. With eight sectors, straight up
            // gives 22.5 / 45 = 0.5, so sector 0, and due right gives 112.5 / 45 = 2.5, so sector
            // 2. The min keeps a rounded-up quotient from running past the last sector.
            const int i = std::min(n - 1, static_cast<int>(turn / step));
            const platform::Color c = sectors[static_cast<std::size_t>(i)];
            // Each sector lightens a little toward the rim.
            Rgba colour = mix(Rgba{c.r * 0.82f, c.g * 0.82f, c.b * 0.82f, 1}, Rgba{c.r, c.g, c.b, 1}, r / rim);
            // The angle to the nearer of the sector's two borders.
            const float fromEdge = std::min(turn - static_cast<float>(i) * step, static_cast<float>(i + 1) * step - turn);
            // r x sin(angle) turns that angle into a distance in pixels, so the white spoke is as
            // wide at the rim as near the hub: full within 2 pixels of the border, gone at 3.
            colour = mix(colour, white, std::clamp(spoke + 0.5f - r * std::sin(fromEdge), 0.0f, 1.0f) * 0.95f);
            // The gold rim, with a darker inner and outer line.
            const float inRim = std::clamp(r - rim + 0.5f, 0.0f, 1.0f);
            // Runs from 0 at the rim's inner edge to 1 at its outer edge, about 25 pixels; the
            // dark lines take the first 18% and the last 14%.
            const float band = (r - rim) / (outer - rim);
            const Rgba rimColour = band < 0.18f || band > 0.86f ? deepGold : gold;
            colour = mix(colour, rimColour, inRim);
            // Alpha falls from 1 to 0 over the one pixel around the outer radius, which smooths
            // the wheel's edge.
            colour.a = std::clamp(outer + 0.5f - r, 0.0f, 1.0f);
            px[static_cast<std::size_t>(y * size + x)] = colour;
        }
    }
    return toImage(px, size, size);
}

// A five-pointed star, tip up: its ten corners.
struct Star {
    float px[10], py[10];
    Star(float cx, float cy, float outer) {
        for (int i = 0; i < 10; ++i) {
            // y grows downward here, so the first corner, at -90 degrees, is the top tip. Even
            // corners are tips and odd ones the notches between them, at 0.42 of the radius.
            const float angle = -std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
            const float radius = i % 2 == 0 ? outer : outer * 0.42f;
            px[i] = cx + radius * std::cos(angle);
            py[i] = cy + radius * std::sin(angle);
        }
    }
    bool contains(float x, float y) const {
        bool inside = false;
        for (int i = 0, j = 9; i < 10; j = i++) {
            // Counts the edges crossed to the right of the point; an odd number means inside. The
            // first test also skips level edges, so the division never has a zero below it.
            if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i])
                inside = !inside;
        }
        return inside;
    }
};

// Paints one star (an outline colour around a fill) with 4 x 4 samples a pixel.
void paintStar(std::vector<Rgba>& px, int w, int h, float cx, float cy, float outer, Rgba fill, Rgba rim) {
    // The fill is a smaller star, lowered slightly so that the outline is thicker above. It stays
    // wholly inside the outline, which keeps inFill from exceeding inRim below.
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
            // Coverage sets the alpha and the fill's share sets the colour. With 8 of 16 samples
            // in the outline and 4 of those in the fill, the pixel is an even mix of both colours
            // at half alpha.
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
            // Replaces the pixel without blending, so stars sharing an image must not overlap.
            px[static_cast<std::size_t>(y * w + x)] = c;
        }
    }
}

// Stars light from the left. Their centres are at 48 and 144 with a radius of 45, so they stay 6
// pixels apart.
platform::ImageHandle starsImage(int lit) {
    constexpr int w = 192, h = 96;
    std::vector<Rgba> px(static_cast<std::size_t>(w * h), Rgba{0, 0, 0, 0});
    const Rgba gold = rgba({"star-lit"}), goldRim = rgba({"star-lit-rim"});
    const Rgba off = rgba({"star-unlit"}), offRim = rgba({"star-unlit-rim"});
    for (int i = 0; i < 2; ++i) {
        const bool on = i < lit;
        paintStar(px, w, h, 48.0f + 96.0f * static_cast<float>(i), 50.0f, 45.0f, on ? gold : off, on ? goldRim : offRim);
    }
    return toImage(px, w, h);
}

// ---- icons ----

// An icon is a colour at each point of the square -1..1 (y up); transparent outside the shape.
template <class Paint> platform::ImageHandle iconImage(int size, Paint paint) {
    constexpr int kSamples = 4;
    std::vector<Rgba> px(static_cast<std::size_t>(size * size), Rgba{0, 0, 0, 0});
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Averaged with premultiplied alpha, so edges blend into nothing rather than into black.
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float fx = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) / size;
                    const float fy = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) / size;
                    // Maps the sample to -1..1 and flips y, so the paint functions can think of up
                    // as positive.
                    const Rgba c = paint(glm::vec2(fx * 2 - 1, 1 - fy * 2));
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            }
            // A pixel that no sample touched stays transparent, and the division below never meets
            // a zero alpha.
            if (sum.a <= 0.0f) continue;
            // Dividing by the summed alpha gives the plain colour back. Eight white samples and
            // eight empty ones make pure white at alpha 0.5, not grey.
            px[static_cast<std::size_t>(y * size + x)] = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a,
                                                          sum.a / (kSamples * kSamples)};
        }
    }
    return toImage(px, size, size);
}

constexpr Rgba kNone{0, 0, 0, 0};

// What the icons are painted with.
struct IconInks {
    // Members are initialised in the order they are declared, so gold must stay above wheel, which
    // copies it.
    Rgba white = rgba(kit::kWhite), gold = rgba({"icon-gold"}), deepGold = rgba({"icon-deep-gold"}),
         ink = rgba(kit::kInk);
    Rgba wheel[6] = {rgba({"icon-wheel-red"}),    gold,
                     rgba({"icon-wheel-green"}),  rgba({"icon-wheel-blue"}),
                     rgba({"icon-wheel-violet"}), rgba({"icon-wheel-orange"})};
    Rgba giftRed = rgba({"gift-red"}), giftDarkRed = rgba({"gift-dark-red"});
};

float angleOf(glm::vec2 p) { return std::atan2(p.y, p.x); }

// Inside a rectangle centred at c with half sizes h and corners rounded by r.
bool inRoundedBox(glm::vec2 p, glm::vec2 c, glm::vec2 h, float r) {
    // e is how far the point lies beyond the box shrunk by r on each axis. Beyond a corner both
    // parts count, which rounds it: for the gift's lid, a point 0.81 across and 0.16 up from its
    // centre gives (0.04, 0.04), a length of 0.057, over the 0.05 radius and so outside.
    const glm::vec2 e = glm::abs(p - c) - (h - glm::vec2(r));
    return glm::length(glm::max(e, glm::vec2(0))) + std::min(std::max(e.x, e.y), 0.0f) <= r;
}

bool inTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    const auto side = [](glm::vec2 p, glm::vec2 a, glm::vec2 b) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    const float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
    // Outside only when the three signs disagree, so the corners may be given in either direction
    // and points on an edge count as inside.
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

// A white cog with eight teeth round a hole.
Rgba gear(glm::vec2 p, const IconInks& in) {
    const float r = glm::length(p);
    if (r < 0.3f) return kNone;
    // The cosine peaks eight times in a turn. Above 0.35 it leaves each tooth about 17 degrees
    // wide out of every 45.
    const float tooth = std::cos(angleOf(p) * 8.0f); // teeth where it is high
    const float edge = tooth > 0.35f ? 0.92f : 0.68f;
    return r <= edge ? in.white : kNone;
}

// A little prize wheel: six sectors in a gold rim, a white hub and a pointer at the top.
Rgba wheel(glm::vec2 p, const IconInks& in) {
    // Tested first so that the pointer covers the rim. The wheel is moved down by 0.06 to make
    // room, and the pointer's tip still reaches just past the rim into the sectors.
    if (inTriangle(p, {-0.17f, 0.98f}, {0.17f, 0.98f}, {0.0f, 0.66f})) return in.white;
    const glm::vec2 q = p + glm::vec2(0, 0.06f);
    const float r = glm::length(q);
    if (r > 0.9f) return kNone;
    if (r > 0.76f) return r > 0.86f || r < 0.79f ? in.deepGold : in.gold;
    if (r < 0.16f) return r < 0.11f ? in.white : in.deepGold;
    const float pi = std::numbers::pi_v<float>;
    // The sector number with its fraction, 0 to 6, anticlockwise from the right; the full turn
    // added first clears negative angles.
    const float turn = std::fmod(angleOf(q) + 2 * pi, 2 * pi) / (2 * pi) * 6.0f;
    // Multiplying by r keeps the spokes evenly wide instead of letting them spread toward the rim.
    if (std::abs(turn - std::round(turn)) * r < 0.035f) return in.white; // the spokes
    return in.wheel[static_cast<int>(turn) % 6];
}

// A wrapped gift: a red box and lid, a gold ribbon across both and a bow on top.
Rgba gift(glm::vec2 p, const IconInks& in) {
    const Rgba red = in.giftRed, darkRed = in.giftDarkRed;
    const bool ribbon = std::abs(p.x) < 0.11f;
    // The first shape that holds the point wins, so the tests run from front to back: lid, box,
    // bow.
    if (inRoundedBox(p, {0, 0.2f}, {0.82f, 0.17f}, 0.05f)) return ribbon ? in.gold : red; // the lid
    if (inRoundedBox(p, {0, -0.42f}, {0.7f, 0.45f}, 0.05f)) {
        if (ribbon) return in.deepGold;
        return p.y > -0.07f - 0.09f ? darkRed : red; // the lid's shadow on the box
    }
    // The bow: two loops and a knot.
    for (float side : {-1.0f, 1.0f}) {
        // Dividing by the half sizes turns the oval loop into a unit circle. The middle, up to
        // 0.45, returns empty at once, so the loop is an open ring.
        const glm::vec2 d = (p - glm::vec2(side * 0.26f, 0.56f)) / glm::vec2(0.28f, 0.2f);
        const float r = glm::length(d);
        if (r <= 1.0f) return r > 0.45f ? in.gold : kNone;
    }
    if (inRoundedBox(p, {0, 0.5f}, {0.12f, 0.12f}, 0.05f)) return in.deepGold;
    return kNone;
}

// A white play button on a dark screen, and a coin at its lower right.
Rgba videoCoin(glm::vec2 p, const IconInks& in) {
    const glm::vec2 coin(0.5f, -0.5f);
    const float c = glm::length(p - coin);
    if (c < 0.44f) {
        if (c > 0.37f) return in.deepGold;
        if (c > 0.29f && c < 0.32f) return in.deepGold;
        // The "$": an S of two arcs and a bar, roughly.
        const glm::vec2 d = p - coin;
        if (std::abs(d.x) < 0.025f && std::abs(d.y) < 0.22f) return in.deepGold;
        for (float side : {-1.0f, 1.0f}) {
            const float r = glm::length(d - glm::vec2(0, side * 0.08f));
            // Each arc leaves out one quarter: the upper one its lower right, the lower one its
            // upper left. What remains joins into the S.
            const bool half = side > 0 ? d.x < 0.05f || d.y > 0.08f : d.x > -0.05f || d.y < -0.08f;
            if (half && r > 0.06f && r < 0.11f) return in.deepGold;
        }
        return in.gold;
    }
    // Returning empty here cuts the gap out of the screen, so this must come before the screen is
    // tested.
    if (c < 0.5f) return kNone; // a gap between the coin and the screen
    if (inRoundedBox(p, {-0.12f, 0.16f}, {0.8f, 0.6f}, 0.16f)) {
        if (inTriangle(p, {-0.34f, 0.46f}, {-0.34f, -0.14f}, {0.2f, 0.16f})) return in.white;
        return inRoundedBox(p, {-0.12f, 0.16f}, {0.7f, 0.5f}, 0.1f) ? in.ink : in.white;
    }
    return kNone;
}

// ---- balls ----

using platform::Color;

// The result is always opaque; ballImage takes alpha from the ball's outline, not from these
// colours.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

// A steady pseudo-random value 0..1 for a tile of the disco ball.
float tileNoise(int a, int b) {
    // Unsigned arithmetic wraps by definition, so negative inputs, which the felt pattern passes,
    // are fine and the same tile gets the same value every time.
    std::uint32_t h = static_cast<std::uint32_t>(a) * 374761393u + static_cast<std::uint32_t>(b) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h ^ (h >> 16)) / 4294967295.0f;
}

// The colour of the ball's surface at p (unit sphere: x right, y up, z toward
// the viewer), before light; `shine` says how glossy that spot is.
Color surface(const BallLook& look, glm::vec3 p, float& shine) {
    constexpr float pi = std::numbers::pi_v<float>;
    const Color white{1, 1, 1, 1};
    shine = 0.45f;
    switch (look.pattern) {
    case BallPattern::Band: {
        // Height above a plane tilted by 0.35 radians, about 20 degrees, so the band slopes down
        // to the right. It is accent up to 0.19 either side, with a thin edge up to 0.25.
        const float across = p.y * std::cos(0.35f) + p.x * std::sin(0.35f);
        if (std::abs(across) < 0.19f) return look.accent;
        if (std::abs(across) < 0.25f) return look.third;
        return look.base;
    }
    case BallPattern::Seams: {
        shine = 0.12f; // felt
        for (float side : {-1.0f, 1.0f}) {
            // Distance from a circle centred off the ball at x = 1.25 or -1.25. With a radius of
            // 0.95, each seam comes closest to the middle at 0.3 and curves away from it.
            const float d = glm::length(glm::vec2(p.x - side * 1.25f, p.y)) - 0.95f;
            if (std::abs(d) < 0.055f) return look.accent;
        }
        // A little fuzz.
        return mix(look.base, look.third, 0.35f * tileNoise(static_cast<int>(p.x * 90), static_cast<int>(p.y * 90)));
    }
    case BallPattern::Wedges: {
        const glm::vec3 pole = glm::normalize(glm::vec3(0.25f, 0.55f, 0.8f));
        if (glm::dot(p, pole) > 0.93f) return white;
        // u and v span the plane across the pole, so the angle below runs around the tilted white
        // cap rather than around the picture's centre.
        const glm::vec3 u = glm::normalize(glm::cross(pole, glm::vec3(0, 0, 1)));
        const glm::vec3 v = glm::cross(pole, u);
        const float angle = std::atan2(glm::dot(p, v), glm::dot(p, u)) + pi;
        // An angle of exactly a full turn would give 6, so it is held to the last wedge.
        const int wedge = std::min(5, static_cast<int>(angle / (2 * pi) * 6));
        const Color colours[6] = {look.base, white, look.accent, white, look.third, white};
        return colours[wedge];
    }
    case BallPattern::Marble: {
        shine = 0.8f;
        // Three finger holes, two above and the thumb below.
        struct Hole {
            float x, y, r;
        };
        for (const Hole h : {Hole{0.10f, 0.45f, 0.09f}, Hole{0.36f, 0.40f, 0.09f}, Hole{0.26f, 0.12f, 0.10f}}) {
            const float d = glm::length(glm::vec2(p.x - h.x, p.y - h.y));
            if (d < h.r) return look.third;
            if (d < h.r + 0.025f) return mix(look.base, look.accent, 0.6f);
        }
        const float swirl = std::sin(7.0f * p.x + 4.0f * std::sin(5.0f * p.y + 2.0f * p.z));
        // Veins appear where the wave passes 0.6; the factor 2.5 stretches the remaining 0.4 to a
        // full 0..1 blend.
        return swirl > 0.6f ? mix(look.base, look.accent, (swirl - 0.6f) * 2.5f) : look.base;
    }
    case BallPattern::Gilded: {
        shine = 1.0f;
        const float r = glm::length(glm::vec2(p.x, p.y));
        if (std::abs(r - 0.8f) < 0.025f) return look.accent;
        return mix(look.base, look.accent, 0.55f * r * r);
    }
    case BallPattern::Tiles: {
        constexpr float tile = 0.2f;
        // Latitude and longitude in tiles of 0.2 radians, about 11 degrees. The whole part names
        // the tile and the fraction is the place within it, whose first tenth on each axis is
        // grout.
        const float lat = std::asin(std::clamp(p.y, -1.0f, 1.0f)) / tile;
        const float lon = std::atan2(p.x, p.z) / tile;
        const float fx = lon - std::floor(lon), fy = lat - std::floor(lat);
        if (fx < 0.1f || fy < 0.1f) {
            shine = 0.0f;
            return mix(look.base, {0.1f, 0.1f, 0.14f, 1}, 0.7f); // the grout between the mirrors
        }
        const float n = tileNoise(static_cast<int>(std::floor(lon)) + 100, static_cast<int>(std::floor(lat)) + 100);
        // One value decides everything about a tile, so it is even across its face: about half the
        // tiles are glossy, and the highest values take the accent or third colour.
        shine = n > 0.5f ? 1.0f : 0.3f;
        if (n > 0.88f) return look.accent;
        if (n > 0.78f) return look.third;
        return mix({0.35f, 0.36f, 0.42f, 1}, look.base, 0.4f + 0.6f * n);
    }
    }
    return look.base;
}

platform::ImageHandle ballImage(const BallLook& look) {
    constexpr int w = 160, h = 160;
    constexpr float radius = 78.0f, centre = 80.0f;
    const glm::vec3 light = glm::normalize(glm::vec3(-0.45f, 0.6f, 0.65f));
    // Halfway between the light and the viewer; the highlight is strongest where the surface faces
    // this way.
    const glm::vec3 halfway = glm::normalize(light + glm::vec3(0, 0, 1));
    std::vector<Rgba> px(static_cast<std::size_t>(w * h), Rgba{0, 0, 0, 0});
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - centre) / radius;
            const float dy = (centre - static_cast<float>(y) - 0.5f) / radius;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float cover = std::clamp((1.0f - r) * radius + 0.5f, 0.0f, 1.0f);
            if (cover <= 0.0f) continue;
            // Edge pixels can lie just outside the unit circle. Scaling them back onto it gives
            // them a proper surface point, with z at 0, to colour under their partial cover.
            const float k = r > 1.0f ? 1.0f / r : 1.0f;
            const glm::vec3 p(dx * k, dy * k, std::sqrt(std::max(0.0f, 1.0f - (dx * dx + dy * dy) * k * k)));
            float shine = 0;
            const Color c = surface(look, p, shine);
            const float lit = 0.38f + 0.72f * std::max(0.0f, glm::dot(p, light));
            // Shine sets both strength and tightness: felt at 0.12 gets a faint, wide glow with
            // power 12, a gilded ball at 1 a small bright spot with power 56.
            const float specular = shine * std::pow(std::max(0.0f, glm::dot(p, halfway)), 6.0f + 50.0f * shine);
            px[static_cast<std::size_t>(y * w + x)] = {c.r * lit + specular, c.g * lit + specular, c.b * lit + specular, cover};
        }
    }
    return toImage(px, w, h);
}

} // namespace

// Counts outside 0..2 use the nearest picture, so 3 gives "LevelStars2".
std::string levelStarsSprite(int stars) { return "LevelStars" + std::to_string(std::clamp(stars, 0, 2)); }

void defineLevelStars() {
    // Looks for the picture the loop defines last, so finding it means the whole set is there.
    if (engine::sprites::has(levelStarsSprite(2))) return;
    for (int lit = 0; lit <= 2; ++lit) {
        engine::sprites::define(levelStarsSprite(lit), platform::Sprite{starsImage(lit), {0, 0, 1, 1}, platform::SpriteShape::Solid});
    }
}

void defineIcons() {
    // The video coin stands for all four icons, so it has to remain the last one defined below.
    if (engine::sprites::has(kVideoCoinIcon)) return;
    const auto define = [](const char* name, platform::ImageHandle image) {
        engine::sprites::define(name, platform::Sprite{std::move(image), {0, 0, 1, 1}, platform::SpriteShape::Solid});
    };
    // The lambdas hold this by reference, which works because iconImage does all its painting
    // before it returns.
    const IconInks in;
    define(kGearIcon, iconImage(96, [&in](glm::vec2 p) { return gear(p, in); }));
    define(kWheelIcon, iconImage(128, [&in](glm::vec2 p) { return wheel(p, in); }));
    define(kGiftIcon, iconImage(128, [&in](glm::vec2 p) { return gift(p, in); }));
    define(kVideoCoinIcon, iconImage(128, [&in](glm::vec2 p) { return videoCoin(p, in); }));
}

void defineBall(const std::string& name, const BallLook& look) {
    // The name alone decides: a second call with the same name and another look keeps the first
    // picture.
    if (engine::sprites::has(name)) return;
    engine::sprites::define(name, platform::Sprite{ballImage(look), {0, 0, 1, 1}, platform::SpriteShape::Solid});
}

void defineSpinWheel(const std::vector<platform::Color>& sectors) {
    // Later calls with other colours change nothing once the wheel exists. An empty list registers
    // nothing, so a later call with sectors can still define it.
    if (engine::sprites::has(kSpinWheelSprite) || sectors.empty()) return;
    engine::sprites::define(kSpinWheelSprite, platform::Sprite{wheelImage(sectors), {0, 0, 1, 1}, platform::SpriteShape::Solid});
}

} // namespace scenes::art
