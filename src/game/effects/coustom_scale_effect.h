#pragma once
// CoustomScaleEffect: pops an element in and out by scale. With
// isScaleUpAndDownOnToggle it grows from nothing each time it is shown and
// shrinks when hidden; otherwise ScaleUp and ScaleDown run only when called.
#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/tween/tween_type.h"

class CoustomScaleEffect : public engine::Component {
public:
    bool isScaleUpAndDownOnToggle = false;
    engine::TweenType easeType = engine::TweenType::Linear;
    engine::TweenType loopType = engine::TweenType::Once; ///< kept for the scene; the pops always play once
    glm::vec3 maxScaleUp{0.0f};
    glm::vec3 minScaleDown{0.0f};
    float upTime = 1.5f;
    float downTime = 0.5f;
    engine::Ref<engine::GameObject> target; ///< empty: this component's own object

    void ScaleUp();
    void ScaleDown();

    void onEnable() override;
    void onDisable() override;

private:
    engine::GameObject& resolveTarget();
};
