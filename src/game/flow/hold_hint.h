#pragma once
// HoldHint: the "hold to walk" hint at the start of a level. It stays on screen
// until the player first holds the screen, then hides for the rest of the level.
#include "engine/component.h"

class HoldHint : public engine::Component {
public:
    void update() override;
};
