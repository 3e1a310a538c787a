/*
 * Runs one endless ping-pong tween on the element's anchored y and keeps the tween's id, so that
 * the bob can be held and released later. The autoPlayEffect flag decides which of start() and
 * PlayEffect() may begin it; the other call then does nothing.
 */
#include "game/effects/down_arrow_effect.h"

#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "platform/log.h"

void DownArrowEffect::start() {
    if (autoPlayEffect) startBob();
}

void DownArrowEffect::PlayEffect() {
    if (!autoPlayEffect) startBob();
}

void DownArrowEffect::PauseEffect() {
    // INT32_MAX means that no tween has been made, so a pause before the first bob does nothing.
    if (tweenId != INT32_MAX) engine::Tweens::of(engine()).pause(tweenId);
}

void DownArrowEffect::ResumeEffect() {
    if (tweenId != INT32_MAX) engine::Tweens::of(engine()).resume(tweenId);
}

void DownArrowEffect::startBob() {
    _defaultYPos = transform().localPosition().y;
    auto* rect = getComponent<engine::RectTransform>();
    if (!rect) {
        platform::log::warn("DownArrowEffect on \"", gameObject().name(), "\": the object is not an interface element");
        return;
    }
    tweenId = engine::Tweens::of(engine())
                  .moveAnchoredY(*rect, yPosition, 0.5f)
                  .setEase(engine::TweenType::Linear)
                  .setLoopPingPong()
                  .id();
}
