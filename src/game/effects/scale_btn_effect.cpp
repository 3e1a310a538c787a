/*
 * Records the object's scale, then starts a scale tween and keeps its id, so that onDestroy() can
 * restore that scale and cancel the tween.
 */
#include "game/effects/scale_btn_effect.h"

void ScaleBtnEffect::start() {
    scale = transform().localScale();
    id = engine::Tweens::of(engine())
             .scale(gameObject(), {scale.x + 0.1f, scale.y + 0.1f, 0.0f}, 0.5f)
             .setEase(ease_Type)
             .setLoopType(loop_Type)
             .setDelay(delay)
             .id();
}

void ScaleBtnEffect::onDestroy() {
    transform().setLocalScale(scale);
    engine::Tweens::of(engine()).cancel(id);
}
