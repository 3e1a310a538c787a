#pragma once
// SpriteRenderer: a flat picture in the world, in its object's XY plane
// (or turned to the camera), tinted by a colour. Higher sortingOrder draws later.
#include <glm/glm.hpp>

#include "engine/component.h"
#include "platform/draw_list.h"

namespace engine {

using Sprite = platform::Sprite;

class SpriteRenderer : public Component {
public:
    RenderRole renderRole() const override { return RenderRole::Sprite; }
    Sprite sprite;
    platform::Color color;
    glm::vec2 size{1.0f, 1.0f}; ///< world units before the object's scale
    bool faceCamera = false;
    int sortingOrder = 0;
};

} // namespace engine
