#pragma once
// PointerEventTrigger: runs its entries when the pointer acts on its element -
// pressed down on it, released after pressing it, or leaving it while pressed.
// Entries run in the order they were added; several may share an event.
#include <vector>

#include "engine/component.h"
#include "engine/ui/ui_action.h"

namespace engine {

enum class PointerEvent : std::uint8_t { Down, Up, Exit };

class PointerEventTrigger : public Component {
public:
    struct Entry {
        PointerEvent event = PointerEvent::Down;
        UiAction action;
    };
    std::vector<Entry> triggers;

    void add(PointerEvent event, UiAction action) { triggers.push_back({event, std::move(action)}); }
    /// Runs every entry of this event, in order.
    void fire(PointerEvent event) const;
};

} // namespace engine
