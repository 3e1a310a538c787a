#include "engine/ui/button.h"

namespace engine {

void ButtonClickedEvent::invoke() const {
    // Listeners may add or clear listeners while they run: call the lists as they were.
    const std::vector<UiAction> scene = scene_;
    const std::vector<UiAction> runtime = runtime_;
    for (const UiAction& a : scene) a();
    for (const UiAction& a : runtime) a();
}

platform::ButtonLook Button::look() const {
    if (!interactable) return platform::ButtonLook::Disabled;
    return pressed ? platform::ButtonLook::Pressed : platform::ButtonLook::Normal;
}

} // namespace engine
