#include "game/effects/button_invoker.h"

void ButtonInvoker::onEnable() {
    auto* own = getComponent<engine::Button>();
    if (!own) return;
    own->onClick.removeAllListeners();
    own->onClick.addListener(engine::UiAction::method(*this, &ButtonInvoker::invoke));
}

void ButtonInvoker::invoke() {
    // A copy: a fired button's listeners may change this list.
    const std::vector<engine::Ref<engine::Button>> buttons = _buttons;
    for (const auto& b : buttons) {
        if (engine::Button* button = b.get()) button->invoke();
    }
}
