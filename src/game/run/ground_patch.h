#pragma once
// GroundPatch: one 15-unit piece of track; it lists its track items. It has no
// behaviour of its own.
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "game/run/item.h"

class GroundPatch : public engine::Component {
public:
    std::vector<engine::Ref<Item>> items;
};
