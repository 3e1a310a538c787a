#pragma once
// WhipeEffect: a shine that sweeps across a button - its element slides to
// endPos.x over `time`, then starts over from where it began, without end.
#include <glm/glm.hpp>

#include "engine/component.h"

class WhipeEffect : public engine::Component {
public:
    glm::vec2 endPos{0.0f};
    float time = 1;
    float delay = 2;

    void start() override;
};
