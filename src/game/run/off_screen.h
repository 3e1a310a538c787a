#pragma once
// OffScreen: a 2D trigger at the screen's edge that takes back whatever leaves
// the screen: it hides the object, moves it to the end of its parent's
// children (so a pool reuses the oldest first) and clears its ball's trigger ids.
#include "engine/component.h"

class OffScreen : public engine::Component {
public:
    void onTriggerEnter2D(engine::Component& other) override;
};
