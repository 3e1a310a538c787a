#include "game/flow/scroll_area.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/ui/ui_system.h"

namespace LevelSelection {

namespace {
engine::Button* buttonAbove(engine::GameObject* o) {
    for (; o; o = o->parent()) {
        if (auto* b = o->get<engine::Button>()) return b;
    }
    return nullptr;
}
} // namespace

float ScrollArea::maxOffset() const {
    auto* view = getComponent<engine::RectTransform>();
    if (!content || !view) return 0.0f;
    const float viewHeight = view->screenRect().height / std::max(1e-4f, view->screenScale().y);
    return std::max(0.0f, content->size.y - viewHeight);
}

float ScrollArea::offset() const { return content ? content->anchoredPosition.y : 0.0f; }

void ScrollArea::setOffset(float units) {
    if (content) content->anchoredPosition.y = std::clamp(units, 0.0f, maxOffset());
}

void ScrollArea::update() {
    auto* view = getComponent<engine::RectTransform>();
    if (!content || !view) return;
    const engine::Input& in = engine().input();
    const float scale = std::max(1e-4f, view->screenScale().y);
    const float y = in.mousePosition().y;
    const float dt = engine().time().deltaTime;

    // A drag only takes over the press after the frame's clicks were decided; give the button back now.
    if (!in.getMouseButton(0) && held_) {
        held_->interactable = true;
        held_ = nullptr;
    }
    if (in.getMouseButtonDown(0) && view->screenRect().contains(in.mousePosition())) {
        tracking_ = true;
        dragging_ = false;
        pressY_ = lastY_ = y;
        startOffset_ = offset();
        velocity_ = 0.0f;
    }
    if (tracking_ && in.getMouseButton(0)) {
        if (!dragging_ && std::abs(y - pressY_) > dragThreshold) {
            dragging_ = true;
            // The press becomes a drag: the button under the finger must not click on release.
            engine::UiSystem* ui = engine().system<engine::UiSystem>();
            if (engine::Button* b = ui ? buttonAbove(ui->pressedElement()) : nullptr; b && b->interactable) {
                b->interactable = false;
                held_ = b;
            }
        }
        if (dragging_) {
            setOffset(startOffset_ + (y - pressY_) / scale);
            if (dt > 0.0f) velocity_ = (y - lastY_) / scale / dt;
        }
        lastY_ = y;
        return;
    }
    if (tracking_) {
        tracking_ = false;
        dragging_ = false;
    }
    // The glide after a release.
    if (std::abs(velocity_) > 1.0f && dt > 0.0f) {
        setOffset(offset() + velocity_ * dt);
        velocity_ *= std::exp(-deceleration * dt);
        if (offset() <= 0.0f || offset() >= maxOffset()) velocity_ = 0.0f;
    } else {
        velocity_ = 0.0f;
    }
}

void ScrollArea::lateUpdate() {
    if (focused_ || !focus || !content) return;
    auto* view = getComponent<engine::RectTransform>();
    if (!view) return;
    focused_ = true;
    // Scroll so the focus sits in the middle of the viewport, as far as the ends allow.
    const engine::UiRect v = view->screenRect();
    // The focus may still be gliding onto its place: aim at the element it sits in.
    const engine::GameObject* holder = focus->gameObject().parent();
    const auto* target = holder ? holder->get<engine::RectTransform>() : nullptr;
    const engine::UiRect f = (target ? *target : *focus).screenRect();
    const float scale = std::max(1e-4f, view->screenScale().y);
    setOffset(offset() + (v.center().y - f.center().y) / scale);
}

} // namespace LevelSelection
