/*
 * Starts one tween towards an absolute scale in start() and leaves the rest to it.
 */
#include "game/effects/scale_effect.h"

#include "engine/tween/tweens.h"

void ScaleEffect::start() {
    engine::Tweens::of(engine())
        .scale(gameObject(), {coordinates.x, coordinates.y, 0.0f}, time)
        .setLoopType(loopType)
        .setEase(easeType)
        .setDelay(delyTime);
}
