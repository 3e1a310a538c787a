#pragma once
// MoverItem: glides its object back and forth between two local positions on
// the game's clock, so movers of equal speed move in step. At clock 0 it sits
// at the midpoint; one return trip takes 2 pi / speed seconds.
#include <glm/glm.hpp>

#include "engine/component.h"

class MoverItem : public engine::Component {
public:
    glm::vec3 Pos1{0.0f};
    glm::vec3 Pos2{0.0f};
    float speed = 1.0f;

    void update() override;
};
