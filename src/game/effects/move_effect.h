#pragma once
// MoveEffect: when it starts, slides its interface element's anchored
// position to `coordinates` - on x, on y, or both - with the scene's timing,
// easing and loop. With neither axis chosen it does nothing.
#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/tween/tween_type.h"

class MoveEffect : public engine::Component {
public:
    bool moveOnx = false;
    bool moveOnY = false;
    float time = 1;
    float delyTime = 1;
    engine::TweenType easeType = engine::TweenType::Linear;
    engine::TweenType loopType = engine::TweenType::Once;
    glm::vec2 coordinates{0.0f};

    void start() override;
};
