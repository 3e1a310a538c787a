/*
 * Starts one endless linear ping-pong scale tween, whose target height is read just once.
 */
#include "game/effects/arrow_effect.h"

#include "engine/tween/tweens.h"

void ArrowEffect::start() {
    const float y = transform().position().y;
    engine::Tweens::of(engine())
        .scale(gameObject(), {1.0f, y, 0.0f}, 0.4f)
        .setEase(engine::TweenType::Linear)
        .setLoopPingPong();
}
