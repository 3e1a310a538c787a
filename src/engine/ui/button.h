#pragma once
// Button: an interface element the player clicks. Its click event holds two
// lists of listeners:
//  - scene-bound ones, wired by the scene file (the handler the button is
//    named after), which stay for the button's life;
//  - run-time ones, added by code, which removeAllListeners() clears without
//    touching the scene-bound ones.
// A click calls the scene-bound listeners, then the run-time ones, in the order
// they were added. The player's clicks need the button to be interactable and
// active; invoke() fires it from code regardless, as if it had been clicked.
#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/ui/ui_action.h"
#include "platform/draw_list.h"

namespace engine {

class ButtonClickedEvent {
public:
    /// Scene-bound: a handler method of a component.
    template <class T> void bind(T& target, void (T::*method)()) { scene_.push_back(UiAction::method(target, method)); }
    /// Scene-bound: any function.
    void bind(std::function<void()> f) { scene_.emplace_back(std::move(f)); }

    /// Run time: adds a listener (a function, or UiAction::method for a component's handler).
    void addListener(UiAction a) { runtime_.push_back(std::move(a)); }
    /// Run time: removes every listener added by addListener (the scene-bound ones stay).
    void removeAllListeners() { runtime_.clear(); }

    std::size_t sceneListenerCount() const { return scene_.size(); }
    std::size_t listenerCount() const { return runtime_.size(); }

    /// Calls every listener; an exception stops the call and propagates.
    void invoke() const;

private:
    std::vector<UiAction> scene_;
    std::vector<UiAction> runtime_;
};

class Button : public Component {
public:
    bool interactable = true;
    ButtonClickedEvent onClick;
    /// Held down by the pointer right now (the interface system keeps it).
    bool pressed = false;

    /// Fires the click from code, as if the player had clicked.
    void invoke() const { onClick.invoke(); }
    /// The look the renderer gives the button's image.
    platform::ButtonLook look() const;

    void onDisable() override { pressed = false; }
};

} // namespace engine
