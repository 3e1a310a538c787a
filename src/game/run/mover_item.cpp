#include "game/run/mover_item.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

void MoverItem::update() {
    const float s = std::sin(static_cast<float>(engine().time().time) * speed);
    const auto t = static_cast<float>(std::clamp((static_cast<double>(s) + 1.0) * 0.5, 0.0, 1.0));
    transform().setLocalPosition(Pos1 + (Pos2 - Pos1) * t);
}
