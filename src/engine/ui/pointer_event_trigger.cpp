#include "engine/ui/pointer_event_trigger.h"

namespace engine {

void PointerEventTrigger::fire(PointerEvent event) const {
    const std::vector<Entry> entries = triggers; // an entry may add more
    for (const Entry& e : entries) {
        if (e.event == event) e.action();
    }
}

} // namespace engine
