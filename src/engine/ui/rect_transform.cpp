/*
 * Answers an element's on-screen questions through the frames of the layout code, and edits its
 * anchoring. Reparenting runs that layout backwards, from a pixel position to an anchoredPosition.
 */
#include "engine/ui/rect_transform.h"

#include "engine/ui/layout.h"

namespace engine {

void RectTransform::stretchToParent() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    size = {0.0f, 0.0f};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0.0f, 0.0f, anchoredPosition.z};
}

UiRect RectTransform::screenRect() const {
    const ui::Frame f = ui::frameOf(*this);
    return ui::toScreen(f, f.rect);
}

glm::vec2 RectTransform::screenScale() const { return ui::frameOf(*this).scale; }

void RectTransform::setParentKeepingPlace(GameObject* parent) {
    // Must be read before setParent, since the frame depends on the current parent.
    const glm::vec2 pivotOnScreen = ui::frameOf(*this).offset;
    gameObject().setParent(parent, false);
    const ui::Frame p = ui::parentFrame(gameObject());
    // Where the anchor box's reference point sits in the new parent.
    const glm::vec2 lo{p.rect.x + anchorMin.x * p.rect.width, p.rect.y + anchorMin.y * p.rect.height};
    const glm::vec2 hi{p.rect.x + anchorMax.x * p.rect.width, p.rect.y + anchorMax.y * p.rect.height};
    const glm::vec2 reference = lo + (hi - lo) * pivot;
    // Undoes the parent's offset and scale; an axis scaled to zero cannot be inverted and falls
    // back to 0 instead of dividing by zero.
    const glm::vec2 local{p.scale.x != 0.0f ? (pivotOnScreen.x - p.offset.x) / p.scale.x : 0.0f,
                          p.scale.y != 0.0f ? (pivotOnScreen.y - p.offset.y) / p.scale.y : 0.0f};
    // frameOf adds anchoredPosition to the reference point, so subtracting that point recovers it.
    const glm::vec2 anchored = local - reference;
    anchoredPosition = {anchored.x, anchored.y, anchoredPosition.z};
}

} // namespace engine
