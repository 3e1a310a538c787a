#pragma once
// The get-or-add rule of every Haptics user: on activation, a screen takes the
// Haptics component of its own object, or adds one when there is none, so a
// second activation reuses the component the first one added.
//
//   void onEnable() override { addHapics(); }
//   void addHapics() { haptics = &getOrAddHaptics(gameObject()); }
//   engine::Ref<Haptics> haptics;
#include "engine/object.h"
#include "game/core/haptics.h"

inline Haptics& getOrAddHaptics(engine::GameObject& object) {
    if (Haptics* existing = object.get<Haptics>()) return *existing;
    return object.add<Haptics>();
}
