#pragma once
// Canvas: the root of a screen's interface. Its rectangle is the whole screen,
// measured in canvas units: the screen is scaled so that `referenceResolution`
// fits, blending between matching the width (0) and the height (1), so a scene
// laid out for one portrait screen looks the same on others. Elements with no
// canvas above them are laid out on the screen in plain pixels.
// A world-space canvas places its elements in the world instead (a label above
// the track); they are drawn there and never take pointer presses.
// Canvases draw in order of sortingOrder (then scene order); later ones cover
// earlier ones and are hit first.
// With `fitInside`, the whole reference rectangle is kept on any screen shape:
// it is scaled to fit the screen and centred, so a portrait layout neither
// overlaps nor leaves a landscape window; what lies beside it is the world
// behind, or elements that cover the screen (RectTransform::coversScreen).
#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

class Canvas : public Component {
public:
    RenderRole renderRole() const override { return RenderRole::Canvas; }
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;
    bool worldSpace = false;
    bool fitInside = false;

    /// Screen pixels per canvas unit for a screen of this size (1 in world space).
    float scaleFactor(glm::vec2 screenSize) const;
};

} // namespace engine
