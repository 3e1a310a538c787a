#pragma once
// ScaleBtnEffect: a button that pulses - 0.1 larger and back, again and again.
// Destroying the effect puts the button back at the size it had before.
#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/tween/tweens.h"

class ScaleBtnEffect : public engine::Component {
private:
    std::int32_t id = 0;
    glm::vec3 scale{0.0f};

public:
    engine::TweenType loop_Type = engine::TweenType::PingPong;
    engine::TweenType ease_Type = engine::TweenType::Linear;
    float delay = 0.2f;

    void start() override;
    void onDestroy() override;
};
