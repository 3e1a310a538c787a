#pragma once
// PressEffect: press feedback - the element springs to minScale when pressed
// and back to maxScale when released or left. It wires itself to a new
// pointer-event trigger on its object; an object that already has a trigger is
// left as it is (the effect then stays inert).
#include <glm/glm.hpp>

#include "engine/component.h"

class PressEffect : public engine::Component {
public:
    glm::vec2 minScale{0.0f};
    glm::vec2 maxScale{0.0f};

    void start() override;

private:
    void press();
    void release();
};
