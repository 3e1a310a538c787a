/*
 * Turns a skin index into a sprite name, defining the ball only for indexes in the catalogue.
 */
#include "game/scenes/skin_catalogue.h"

namespace scenes {

std::string skinSprite(std::size_t index) {
    const std::string name = "BallSkin" + std::to_string(index);
    if (index < kSkins.size()) art::defineBall(name, kSkins[index].look);
    return name;
}

} // namespace scenes
