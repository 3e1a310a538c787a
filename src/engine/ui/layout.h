#pragma once
// Where interface elements land: each element's frame is its own coordinate
// system (origin at its pivot, in canvas units) mapped onto the screen by an
// offset and a per-axis scale. Frames nest through the parents' frames up to a
// canvas, or the screen itself when there is none.
#include <glm/glm.hpp>

#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas;

namespace ui {

struct Frame {
    glm::vec2 offset{0.0f}; ///< screen position of the frame's origin
    glm::vec2 scale{1.0f};  ///< screen pixels per unit, per axis
    UiRect rect;            ///< the element's rectangle in its own units
    const Canvas* canvas = nullptr; ///< the canvas it belongs to, if any
};

/// What get<RectTransform>() and get<Canvas>() find on an object, read from the components' render roles
/// instead of a cast per component (layout and drawing ask for them many times a frame).
RectTransform* rectOf(const GameObject& object);
Canvas* canvasOn(const GameObject& object);
/// The frame of the parent an element is laid out in (a rect, its canvas, or the screen).
Frame parentFrame(const GameObject& object);
/// The element's own frame.
Frame frameOf(const RectTransform& rect);
/// A rectangle of a frame's units, on screen.
UiRect toScreen(const Frame& frame, const UiRect& local);
/// The canvas an object belongs to (the nearest above it, itself included), or null.
const Canvas* canvasOf(const GameObject& object);
/// True when an object is drawn as part of a screen (not a world-space canvas).
bool onScreen(const GameObject& object);

} // namespace ui
} // namespace engine
