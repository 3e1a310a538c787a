#pragma once
// ScaleEffect: when it starts, scales its interface element to (coordinates, 0)
// with the scene's timing, easing and loop (a breathing title, a growing badge).
#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/tween/tween_type.h"

class ScaleEffect : public engine::Component {
public:
    float time = 1;
    float delyTime = 1;
    engine::TweenType easeType = engine::TweenType::Linear;
    engine::TweenType loopType = engine::TweenType::Once;
    glm::vec2 coordinates{0.0f};

    void start() override;
};
