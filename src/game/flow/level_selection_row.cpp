/*
 * Takes both values once, on awake; children added later are not counted.
 */
#include "game/flow/level_selection_row.h"

namespace LevelSelection {

void Row::awake() {
    rowIndex = static_cast<std::int32_t>(gameObject().siblingIndex());
    itemsHave = static_cast<std::int32_t>(gameObject().childCount());
}

} // namespace LevelSelection
