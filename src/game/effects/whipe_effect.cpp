#include "game/effects/whipe_effect.h"

#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "platform/log.h"

void WhipeEffect::start() {
    auto* rect = getComponent<engine::RectTransform>();
    if (!rect) {
        platform::log::warn("WhipeEffect on \"", gameObject().name(), "\": the object is not an interface element");
        return;
    }
    // The loop value Linear is not once or ping-pong, so the sweep restarts without end.
    engine::Tweens::of(engine())
        .moveAnchoredX(*rect, endPos.x, time)
        .setDelay(delay)
        .setLoopType(engine::TweenType::Linear);
}
