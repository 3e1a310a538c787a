#pragma once
// RectTransform: the place and size of an interface element inside its parent
// element's rectangle. Units are canvas units (see Canvas), y up.
//  - anchorMin/anchorMax: the corners of the anchor box, as fractions of the
//    parent's rectangle (equal for a fixed-size element, apart to stretch);
//  - size: the element's size added to the anchor box's (its size outright
//    when the anchors meet);
//  - pivot: the point of the element, as fractions of its own rectangle, that
//    anchoredPosition places and that scale and rotation turn about;
//  - anchoredPosition: the pivot's offset from the anchor box's matching
//    point; z is a depth offset that layout ignores.
// The object's local scale scales the element (and its children) about the
// pivot, which is how pulses and pop-ins are tweened.
#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

/// A rectangle with its lower-left corner at (x, y), y up.
struct UiRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class RectTransform : public Component {
public:
    RenderRole renderRole() const override { return RenderRole::Rect; }
    glm::vec3 anchoredPosition{0.0f};
    glm::vec2 size{100.0f, 100.0f};
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    /// Directly under a fitInside canvas: laid out over the whole screen, not the canvas's centred
    /// rectangle (backgrounds and the dimming behind panels).
    bool coversScreen = false;

    /// Sets both anchors to one point.
    void setAnchors(glm::vec2 point) { anchorMin = anchorMax = point; }
    /// Fills the parent: anchors at its corners, no extra size, centred pivot.
    void stretchToParent();

    /// The element's rectangle on screen, in input pixels (origin bottom left,
    /// y up), after every scale above it. Rotation is not applied.
    UiRect screenRect() const;
    /// Screen pixels per canvas unit at this element (its canvas's scale times
    /// the local scales above it), per axis.
    glm::vec2 screenScale() const;

    /// Moves the element under another object, keeping its pivot where it is on
    /// screen (anchoredPosition is recomputed for the new parent).
    void setParentKeepingPlace(GameObject* parent);
};

} // namespace engine
