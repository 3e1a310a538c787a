#pragma once
// ArrowEffect: an arrow that throbs - its scale goes to (1, its height in the
// world at start, 0) and back, every 0.4 s, without end.
#include "engine/component.h"

class ArrowEffect : public engine::Component {
public:
    void start() override;
};
