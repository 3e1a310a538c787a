/*
 * Copies one object's own active flag to another each late update, calling setActive only on a
 * difference and doing nothing while either reference is unset.
 */
#include "game/services/houseads_activate.h"

void HouseadsActivate::lateUpdate() {
    if (!Listner || !activater) return;
    const bool active = activater->activeSelf();
    if (Listner->activeSelf() != active) Listner->setActive(active);
}
