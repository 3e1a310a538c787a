/*
 * Counts once, on awake, two levels deep: direct children are rows and their children are items.
 * Later additions are not counted.
 */
#include "game/flow/level_selection_page.h"

namespace LevelSelection {

void Page::awake() {
    const engine::GameObject& self = gameObject();
    pageIndex = static_cast<std::int32_t>(self.siblingIndex());
    rowsHave = static_cast<std::int32_t>(self.childCount());
    for (std::size_t i = 0; i < self.childCount(); ++i) totalItems += static_cast<std::int32_t>(self.child(i)->childCount());
}

} // namespace LevelSelection
