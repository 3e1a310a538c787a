#pragma once
// The balls the skin shop sells, in shop order (a skin's index is its place
// here): the profile key of its bought flag, its name, whether it is free,
// its weight and bounce, its price in coins, and how it looks. The home
// screen's ball wears the look of the skin in use.
#include <array>
#include <string>

#include "game/scenes/sprite_art.h"

namespace scenes {

struct SkinEntry {
    const char* Key;
    const char* ballName;
    bool isFree;
    float weight;
    float Bounce;
    int Price;
    art::BallLook look;
};

inline const std::array<SkinEntry, 6> kSkins{{
    {.Key = "Ball0", .ballName = "Classic", .isFree = true, .weight = 1.0f, .Bounce = 0.5f, .Price = 0,
     .look = {art::BallPattern::Band, {0.93f, 0.22f, 0.24f, 1}, {1, 1, 1, 1}, {1.0f, 0.78f, 0.2f, 1}}},
    {.Key = "Ball1", .ballName = "Tennis", .isFree = false, .weight = 0.6f, .Bounce = 0.7f, .Price = 500,
     .look = {art::BallPattern::Seams, {0.80f, 0.93f, 0.22f, 1}, {1, 1, 1, 1}, {0.62f, 0.78f, 0.1f, 1}}},
    {.Key = "Ball2", .ballName = "Beach", .isFree = false, .weight = 0.4f, .Bounce = 0.85f, .Price = 1500,
     .look = {art::BallPattern::Wedges, {0.95f, 0.26f, 0.26f, 1}, {0.2f, 0.48f, 0.95f, 1}, {1.0f, 0.84f, 0.18f, 1}}},
    {.Key = "Ball3", .ballName = "Bowling", .isFree = false, .weight = 7.0f, .Bounce = 0.1f, .Price = 3000,
     .look = {art::BallPattern::Marble, {0.13f, 0.16f, 0.42f, 1}, {0.55f, 0.4f, 0.9f, 1}, {0.03f, 0.03f, 0.06f, 1}}},
    {.Key = "Ball4", .ballName = "Golden", .isFree = false, .weight = 2.5f, .Bounce = 0.6f, .Price = 10000,
     .look = {art::BallPattern::Gilded, {1.0f, 0.8f, 0.22f, 1}, {0.72f, 0.45f, 0.04f, 1}, {1, 1, 1, 1}}},
    {.Key = "Ball5", .ballName = "Disco", .isFree = false, .weight = 1.2f, .Bounce = 0.9f, .Price = 25000,
     .look = {art::BallPattern::Tiles, {0.86f, 0.88f, 0.95f, 1}, {1.0f, 0.45f, 0.8f, 1}, {0.4f, 0.9f, 1.0f, 1}}},
}};

/// The sprite of a skin's look ("BallSkin0", ...), painted on first use.
std::string skinSprite(std::size_t index);

} // namespace scenes
