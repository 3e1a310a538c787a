#pragma once
// LeftArrowEffect: a sideways hint - `delayTime` after it starts, its element
// nudges to anchored x `Xpos` and back every 0.5 s, easing in and out, without end.
#include "engine/component.h"

class LeftArrowEffect : public engine::Component {
public:
    float delayTime = 0.25f;
    float Xpos = 0.2f;

    void start() override;

private:
    void nudge();
};
