/*
 * Builds one tween in start() and leaves the movement to it; loop, easing and delay are applied
 * the same way whichever axes were chosen.
 */
#include "game/effects/move_effect.h"

#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "platform/log.h"

void MoveEffect::start() {
    if (!moveOnx && !moveOnY) return;
    auto* rect = getComponent<engine::RectTransform>();
    if (!rect) {
        platform::log::warn("MoveEffect on \"", gameObject().name(), "\": the object is not an interface element");
        return;
    }
    auto& tweens = engine::Tweens::of(engine());
    // With one flag set, the other coordinate is ignored: moveOnx alone with coordinates (50, 20)
    // moves x to 50 and leaves y.
    engine::Tween t = moveOnx && moveOnY ? tweens.moveAnchored(*rect, {coordinates.x, coordinates.y, 0.0f}, time)
                      : moveOnx          ? tweens.moveAnchoredX(*rect, coordinates.x, time)
                                         : tweens.moveAnchoredY(*rect, coordinates.y, time);
    t.setLoopType(loopType).setEase(easeType).setDelay(delyTime);
}
