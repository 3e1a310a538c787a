/*
 * Turns the mouse state of a frame into presses, clicks and trigger events on interface elements.
 * preUpdate drives it: press stores what hitTest finds in pressed_, the held step keeps
 * pressedOver_ in line with the pointer, and release clears pressed_ and decides on the click.
 * hitTest works on the list from collectElements, whose search of the hierarchy is kept between
 * calls. Listeners run inside safely, so one that throws does not stop the pointer handling.
 */
#include "engine/ui/ui_system.h"

#include "engine/render/audio_source.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "engine/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/pointer_event_trigger.h"
#include "engine/ui/text_label.h"
#include "platform/log.h"

namespace engine {
namespace {

// A disabled or inactive button counts as none, but interactable is not asked here: a button that
// is not interactable still takes the press from what lies behind it.
Button* buttonOn(const GameObject& o) {
    Button* b = o.get<Button>();
    return b && b->isActiveAndEnabled() ? b : nullptr;
}

PointerEventTrigger* triggerOn(const GameObject& o) {
    PointerEventTrigger* t = o.get<PointerEventTrigger>();
    return t && t->isActiveAndEnabled() ? t : nullptr;
}

bool hasHandler(const GameObject& o) { return buttonOn(o) || triggerOn(o); }

bool takesPresses(const GameObject& o) {
    if (hasHandler(o)) return true;
    if (const auto* img = o.get<Image>(); img && img->isActiveAndEnabled() && img->raycastTarget) return true;
    if (const auto* txt = o.get<TextLabel>(); txt && txt->isActiveAndEnabled() && txt->raycastTarget) return true;
    return false;
}

// The nearest object at or above a hit element (within its canvas) with this kind of handler.
template <class F> auto handlerAbove(GameObject& hit, F get) -> decltype(get(hit)) {
    for (GameObject* o = &hit; o; o = o->parent()) {
        // Asked before the canvas test, so a handler on the canvas object itself is still found.
        if (auto* h = get(*o)) return h;
        if (o->get<Canvas>()) break;
    }
    return nullptr;
}

// Widens a side shorter than `least` about its centre and leaves the other alone: with least 60, x
// 100 and width 40 become x 90 and width 60.
UiRect grown(const UiRect& r, float least) {
    UiRect g = r;
    if (g.width < least) {
        g.x -= (least - g.width) * 0.5f;
        g.width = least;
    }
    if (g.height < least) {
        g.y -= (least - g.height) * 0.5f;
        g.height = least;
    }
    return g;
}

// Squared distance to the rectangle, 0 inside it: a point 3 left of it and 4 below gives 25. The
// square is enough for comparing.
float distanceTo(const UiRect& r, glm::vec2 p) {
    const float dx = std::max({r.x - p.x, 0.0f, p.x - (r.x + r.width)});
    const float dy = std::max({r.y - p.y, 0.0f, p.y - (r.y + r.height)});
    return dx * dx + dy * dy;
}

template <class F> void safely(const char* what, F f) {
    try {
        f();
    } catch (const std::exception& e) {
        platform::log::error("interface: a ", what, " listener failed: ", e.what());
    } catch (...) {
        platform::log::error("interface: a ", what, " listener failed");
    }
}

} // namespace

UiSystem& UiSystem::of(Engine& engine) {
    if (auto* s = engine.system<UiSystem>()) return *s;
    return engine.addSystem<UiSystem>(engine);
}

// On a 720 by 1280 screen the default fraction gives 720 * 0.08 = 57.6 pixels.
float UiSystem::minTouchSize() const {
    const Input& in = engine_.input();
    return minTouchFraction * static_cast<float>(std::min(in.screenWidth(), in.screenHeight()));
}

namespace {
/// Has a rect transform (as get<RectTransform>() would find one), without a cast per component.
bool hasRect(const GameObject& o) {
    for (const auto& c : o.components()) {
        if (c->renderRole() == Component::RenderRole::Rect && !c->destroying()) return true;
    }
    return false;
}
} // namespace

void UiSystem::collectElements(std::vector<GameObject*>& out) const {
    out.clear();
    // found_ holds plain pointers into the hierarchy, so they are looked for again as soon as the
    // version differs.
    if (foundAt_ != engine_.interfaceVersion()) {
        found_.clear();
        engine_.visitActiveInterface([&](GameObject& o) {
            if (!hasRect(o) || !ui::onScreen(o)) return;
            found_.push_back({&o, ui::canvasOf(o)});
        });
        foundAt_ = engine_.interfaceVersion();
    }
    sortScratch_.clear();
    // The index into found_ is the second sort key, so elements of equal sortingOrder keep their
    // hierarchy order; no canvas counts as order 0.
    for (std::size_t i = 0; i < found_.size(); ++i) sortScratch_.emplace_back(found_[i].canvas ? found_[i].canvas->sortingOrder : 0, i);
    std::sort(sortScratch_.begin(), sortScratch_.end()); // by canvas order, then hierarchy order
    for (const auto& [order, i] : sortScratch_) out.push_back(found_[i].object);
}

GameObject* UiSystem::hitTest(glm::vec2 p) {
    collectElements(elements_);
    // Exact rectangles first, topmost down.
    std::ptrdiff_t top = -1;
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(elements_.size()) - 1; i >= 0; --i) {
        GameObject& o = *elements_[static_cast<std::size_t>(i)];
        if (!takesPresses(o)) continue;
        if (o.get<RectTransform>()->screenRect().contains(p)) {
            top = i;
            break;
        }
    }
    // An exact hit with a handler settles it. A plain panel does not yet: a small button drawn
    // above it may still claim the press.
    if (top >= 0) {
        GameObject& hit = *elements_[static_cast<std::size_t>(top)];
        if (handlerAbove(hit, buttonOn) || handlerAbove(hit, triggerOn)) return &hit;
    }
    // Then the touch-sized areas of the buttons above whatever was hit.
    const float least = minTouchSize();
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    // Stops above `top`, so a button covered by the hit panel cannot win; with top at -1 the walk
    // takes in the whole list.
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(elements_.size()) - 1; i > top; --i) {
        GameObject& o = *elements_[static_cast<std::size_t>(i)];
        if (!hasHandler(o)) continue;
        const UiRect r = o.get<RectTransform>()->screenRect();
        if (!grown(r, least).contains(p)) continue;
        const float d = distanceTo(r, p);
        // Strictly less, so of two buttons equally near, the one drawn on top stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = &o;
        }
    }
    if (best) return best;
    return top >= 0 ? elements_[static_cast<std::size_t>(top)] : nullptr;
}

// Uses the same grown area as hitTest, so a press that landed just beside a small button still
// counts as over it.
bool UiSystem::over(GameObject& element, glm::vec2 at) const {
    const auto* rt = element.get<RectTransform>();
    return rt && element.activeInHierarchy() && grown(rt->screenRect(), minTouchSize()).contains(at);
}

void UiSystem::press(glm::vec2 at) {
    GameObject* hit = hitTest(at);
    pressed_ = hit;
    pressedOver_ = hit != nullptr;
    if (!hit) return;
    if (Button* b = handlerAbove(*hit, buttonOn); b && b->interactable) b->pressed = true;
    if (PointerEventTrigger* t = handlerAbove(*hit, triggerOn)) safely("pointer down", [&] { t->fire(PointerEvent::Down); });
}

void UiSystem::release(glm::vec2 at) {
    GameObject* hit = pressed_.get();
    pressed_ = nullptr;
    if (!hit) return;
    Button* b = handlerAbove(*hit, buttonOn);
    if (b) b->pressed = false;
    // Up runs even when the pointer has left the element; the click below is what depends on its
    // place.
    if (PointerEventTrigger* t = handlerAbove(*hit, triggerOn)) safely("pointer up", [&] { t->fire(PointerEvent::Up); });
    // A click needs the release on the same button it was pressed on.
    if (!b || !b->interactable || !b->isActiveAndEnabled() || !pressedOver_) return;
    // Compares buttons, not elements: a press on a button's label and a release on its picture
    // still click, while another element now covering the button prevents it.
    GameObject* under = hitTest(at);
    if (!under || handlerAbove(*under, buttonOn) != b) return;
    // Every button clicks audibly, unless it carries a sound of its own.
    if (!b->gameObject().get<AudioSource>()) {
        if (auto* audio = engine_.system<AudioSystem>()) audio->playEffect("click", 0.7f);
    }
    safely("click", [&] { b->invoke(); });
}

void UiSystem::preUpdate() {
    const Input& in = engine_.input();
    const glm::vec2 at = in.mousePosition();
    // Down, held, up: in this order a press and a release reported in the same frame can still
    // make a click.
    if (in.getMouseButtonDown(0)) press(at);
    if (GameObject* held = pressed_.get(); held && in.getMouseButton(0)) {
        const bool now = over(*held, at);
        // Acts on a change alone, so Exit fires once for each time the pointer leaves, not on each
        // frame spent outside.
        if (now != pressedOver_) {
            pressedOver_ = now;
            Button* b = handlerAbove(*held, buttonOn);
            if (b && b->interactable) b->pressed = now;
            if (!now) {
                if (PointerEventTrigger* t = handlerAbove(*held, triggerOn))
                    safely("pointer exit", [&] { t->fire(PointerEvent::Exit); });
            }
        }
    }
    if (in.getMouseButtonUp(0)) release(at);
}

void UiSystem::sceneUnloading() {
    pressed_ = nullptr;
    pressedOver_ = false;
    elements_.clear();
}

std::optional<glm::vec2> UiSystem::screenPointOf(GameObject& object) {
    const auto* rt = object.get<RectTransform>();
    if (!rt || !ui::onScreen(object)) return std::nullopt;
    return rt->screenRect().center();
}

} // namespace engine
