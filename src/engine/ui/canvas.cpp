#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::scaleFactor(glm::vec2 screen) const {
    if (worldSpace || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f ||
        screen.y <= 0.0f)
        return 1.0f;
    if (fitInside) return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    // Blend in log space, so that halfway between two scales is their geometric mean.
    const float w = std::log2(screen.x / referenceResolution.x);
    const float h = std::log2(screen.y / referenceResolution.y);
    return std::exp2(w + (h - w) * matchWidthOrHeight);
}

} // namespace engine
