/*
 * Deactivates its own object once mouse button 0 is held.
 */
#include "game/flow/hold_hint.h"

#include "engine/engine.h"

void HoldHint::update() {
    if (engine().input().getMouseButton(0)) gameObject().setActive(false);
}
