/*
 * Listens for pointer events on its own object and answers each with a 0.3 s scale tween: down
 * goes to minScale, while exit and up both go to maxScale.
 */
#include "game/effects/press_effect.h"

#include "engine/tween/tweens.h"
#include "engine/ui/pointer_event_trigger.h"

void PressEffect::start() {
    if (getComponent<engine::PointerEventTrigger>()) return;
    auto& trigger = addComponent<engine::PointerEventTrigger>();
    trigger.add(engine::PointerEvent::Down, engine::UiAction::method(*this, &PressEffect::press));
    // Exit is bound as well as Up, so that an element does not stay at minScale when the pointer
    // slides off it while pressed.
    trigger.add(engine::PointerEvent::Exit, engine::UiAction::method(*this, &PressEffect::release));
    trigger.add(engine::PointerEvent::Up, engine::UiAction::method(*this, &PressEffect::release));
}

void PressEffect::press() {
    engine::Tweens::of(engine())
        .scale(gameObject(), {minScale.x, minScale.y, 0.0f}, 0.3f)
        .setEase(engine::TweenType::OutBack);
}

void PressEffect::release() {
    engine::Tweens::of(engine())
        .scale(gameObject(), {maxScale.x, maxScale.y, 0.0f}, 0.3f)
        .setEase(engine::TweenType::OutBack);
}
