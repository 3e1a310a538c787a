#pragma once
// UiSystem: the pointer's side of the interface. Before each frame's updates it
// reads the engine's input and
//  - on a press, finds the element under the pointer (hitTest), marks its
//    button pressed and runs its trigger's Down entries;
//  - while held, runs Exit once the pointer leaves that element (and clears
//    the pressed look; coming back restores it);
//  - on release, runs Up, and clicks the button when the pointer is still on
//    it and the button is interactable and active.
// Hit testing goes from the topmost element down (canvases by sortingOrder,
// then later siblings and children over earlier ones). Images (and labels that
// ask for it) and every element with a button or trigger take presses; the
// topmost one hit gets the press, so a panel covers what lies beneath it. A
// press that falls just beside a small button, above whatever it did hit,
// still reaches the button: every button is at least minTouchSize pixels
// across for the pointer (the nearest such button wins).
// It also tells scripts where an element sits on screen, so the script's
// click lands there and goes through the same hit testing.
#include <cstdint>
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "engine/ref.h"
#include "engine/system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas;
class Engine;
class Button;
class PointerEventTrigger;

class UiSystem final : public System {
public:
    explicit UiSystem(Engine& engine) : engine_(engine) {}

    /// The engine's interface system, added the first time it is asked for.
    static UiSystem& of(Engine& engine);

    /// The shorter screen side times this is the least size of a press target.
    float minTouchFraction = 0.08f;

    /// The element that a press at this point (input pixels, origin bottom left) would reach, or null.
    GameObject* hitTest(glm::vec2 point);
    /// Every active on-screen element in draw order, bottom first. The elements are looked for in the hierarchy
    /// only when its shape has changed since the last time (see Engine::interfaceVersion); the order by canvas is
    /// taken afresh each time.
    void collectElements(std::vector<GameObject*>& out) const;
    /// The element being held down, if any.
    GameObject* pressedElement() const { return pressed_.get(); }

    // ---- System ----
    void preUpdate() override;
    void sceneUnloading() override;
    std::optional<glm::vec2> screenPointOf(GameObject& object) override;

private:
    float minTouchSize() const;
    void press(glm::vec2 at);
    void release(glm::vec2 at);
    bool over(GameObject& element, glm::vec2 at) const;

    Engine& engine_;
    Ref<GameObject> pressed_;
    bool pressedOver_ = false;
    std::vector<GameObject*> elements_;
    struct Found {
        GameObject* object;
        const Canvas* canvas; ///< the nearest canvas, whose sorting order places it
    };
    mutable std::vector<Found> found_; ///< the elements in hierarchy order, as last looked for
    mutable std::uint64_t foundAt_ = ~std::uint64_t{0};
    mutable std::vector<std::pair<int, std::size_t>> sortScratch_;
};

} // namespace engine
