/*
 * Finds where elements land by climbing the hierarchy: frameOf asks parentFrame, which calls
 * frameOf on the nearest rect above, until a canvas or the bare screen ends the climb. Offsets and
 * scales combine on the way back, so toScreen needs just one frame to reach pixels. Nothing is
 * cached; each call walks the chain again and sees the current anchors, scales and parents.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/ui/canvas.h"

namespace engine::ui {
namespace {

glm::vec2 screenSize(const GameObject& o) {
    const Input& in = o.engine().input();
    return {static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())};
}

Frame canvasFrame(const Canvas& canvas) {
    Frame f;
    f.canvas = &canvas;
    if (canvas.worldSpace) {
        // Laid out in the canvas object's own plane, in its units, around its pivot.
        if (const auto* rt = rectOf(canvas.gameObject())) {
            // Offset 0 and scale 1 are kept, so units here are not pixels. A 200 x 100 canvas with
            // a centred pivot gives {-100, -50, 200, 100}; with no rect the frame stays empty.
            f.rect = {-rt->pivot.x * rt->size.x, -rt->pivot.y * rt->size.y, rt->size.x, rt->size.y};
        }
        return f;
    }
    const glm::vec2 screen = screenSize(canvas.gameObject());
    const float s = canvas.scaleFactor(screen);
    f.scale = {s, s};
    // A 1080 x 1920 reference on a 1920 x 1080 screen gives s = 0.5625, so it is 607.5 pixels wide
    // and starts at x = 656.25.
    if (canvas.fitInside) {
        // The reference rectangle, centred; the frame's origin stays at its lower left corner.
        f.offset = (screen - canvas.referenceResolution * s) * 0.5f;
        f.rect = {0.0f, 0.0f, canvas.referenceResolution.x, canvas.referenceResolution.y};
    } else {
        f.rect = {0.0f, 0.0f, screen.x / s, screen.y / s};
    }
    return f;
}

// The whole screen in a canvas frame's units.
UiRect wholeScreen(const Frame& frame, glm::vec2 screen) {
    return {-frame.offset.x / frame.scale.x, -frame.offset.y / frame.scale.y, screen.x / frame.scale.x,
            screen.y / frame.scale.y};
}

// The anchor box's reference point and the element's size inside a parent rect.
void place(const RectTransform& rt, const UiRect& parent, glm::vec2& reference, glm::vec2& size) {
    const glm::vec2 lo{parent.x + rt.anchorMin.x * parent.width, parent.y + rt.anchorMin.y * parent.height};
    const glm::vec2 hi{parent.x + rt.anchorMax.x * parent.width, parent.y + rt.anchorMax.y * parent.height};
    reference = lo + (hi - lo) * rt.pivot;
    // Anchors 0 and 1 across a parent 300 wide with size.x = -20 give 280; the clamp stops a
    // larger inset from turning the size negative.
    size = glm::max(hi - lo + rt.size, glm::vec2(0.0f));
}

template <class T> T* withRole(const GameObject& o, Component::RenderRole role) {
    for (const auto& c : o.components()) {
        // The unchecked cast holds only while each role is reported solely by the class requested
        // with it.
        if (c->renderRole() == role && !c->destroying()) return static_cast<T*>(c.get());
    }
    return nullptr;
}

} // namespace

RectTransform* rectOf(const GameObject& object) { return withRole<RectTransform>(object, Component::RenderRole::Rect); }

Canvas* canvasOn(const GameObject& object) { return withRole<Canvas>(object, Component::RenderRole::Canvas); }

const Canvas* canvasOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (const auto* c = canvasOn(*o)) return c;
    }
    return nullptr;
}

bool onScreen(const GameObject& object) {
    const Canvas* c = canvasOf(object);
    return !c || !c->worldSpace;
}

Frame parentFrame(const GameObject& object) {
    if (const auto* own = canvasOn(object)) return canvasFrame(*own);
    for (const GameObject* p = object.parent(); p; p = p->parent()) {
        // The canvas is tested before the rect, as in frameOf, because an object may carry both.
        // Objects with neither are passed over, and their scale does not count.
        if (const auto* c = canvasOn(*p)) return canvasFrame(*c);
        if (const auto* rt = rectOf(*p)) return frameOf(*rt);
    }
    Frame screen;
    const glm::vec2 size = screenSize(object);
    screen.rect = {0.0f, 0.0f, size.x, size.y};
    return screen;
}

Frame frameOf(const RectTransform& rt) {
    const GameObject& object = rt.gameObject();
    if (const auto* c = canvasOn(object)) return canvasFrame(*c); // a canvas is the whole screen
    const Frame parent = parentFrame(object);
    glm::vec2 reference, size;
    // Only a direct child of the canvas object qualifies; deeper elements use their parent's
    // rectangle.
    const bool covers = rt.coversScreen && parent.canvas && object.parent() == &parent.canvas->gameObject();
    place(rt, covers ? wholeScreen(parent, screenSize(object)) : parent.rect, reference, size);
    const glm::vec2 pivotAt = reference + glm::vec2(rt.anchoredPosition);
    const glm::vec3& s = object.transform().localScale();
    Frame f;
    f.canvas = parent.canvas;
    f.offset = parent.offset + parent.scale * pivotAt;
    // Local scale enters here but not in the offset, so the element grows about its pivot and its
    // children inherit the scale.
    f.scale = parent.scale * glm::vec2(s.x, s.y);
    f.rect = {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
    return f;
}

UiRect toScreen(const Frame& frame, const UiRect& local) {
    const glm::vec2 a = frame.offset + frame.scale * glm::vec2(local.x, local.y);
    const glm::vec2 b = frame.offset + frame.scale * glm::vec2(local.x + local.width, local.y + local.height);
    // A negative scale swaps the corners: offset 50, scale -1 and local 0 to 10 give x = 40, width
    // 10.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

} // namespace engine::ui
