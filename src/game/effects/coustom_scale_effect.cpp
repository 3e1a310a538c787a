/*
 * Runs the scale tweens on a target that each path resolves first, falling back to the component's
 * own object and keeping that choice for later calls.
 */
#include "game/effects/coustom_scale_effect.h"

#include "engine/tween/tweens.h"

engine::GameObject& CoustomScaleEffect::resolveTarget() {
    if (!target) target = &gameObject();
    return *target;
}

void CoustomScaleEffect::ScaleUp() {
    engine::GameObject& t = resolveTarget();
    engine::Tweens::of(engine()).scale(t, maxScaleUp, upTime).setEase(easeType);
}

void CoustomScaleEffect::ScaleDown() {
    engine::GameObject& t = resolveTarget();
    engine::Tweens::of(engine()).scale(t, minScaleDown, downTime).setEase(easeType);
}

void CoustomScaleEffect::onEnable() {
    if (!isScaleUpAndDownOnToggle) return;
    // Zeroed first, so that each showing grows from nothing, whatever scale the last one left.
    resolveTarget().transform().setLocalScale(glm::vec3(0.0f));
    ScaleUp();
}

void CoustomScaleEffect::onDisable() {
    if (isScaleUpAndDownOnToggle) ScaleDown();
}
