/*
 * Schedules nudge() once from start(); nudge() looks up the rect only when the delay is over and
 * hands the endless motion to a single tween, so nothing here runs per frame.
 */
#include "game/effects/left_arrow_effect.h"

#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "platform/log.h"

void LeftArrowEffect::start() { invoke(&LeftArrowEffect::nudge, delayTime); }

void LeftArrowEffect::nudge() {
    auto* rect = getComponent<engine::RectTransform>();
    if (!rect) {
        platform::log::warn("LeftArrowEffect on \"", gameObject().name(), "\": the object is not an interface element");
        return;
    }
    engine::Tweens::of(engine())
        .moveAnchoredX(*rect, Xpos, 0.5f)
        .setEase(engine::TweenType::InOutSine)
        .setLoopPingPong();
}
