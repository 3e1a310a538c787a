#include "game/flow/level_selection_item.h"

#include "engine/engine.h"

namespace LevelSelection {

void Item::awake() {
    // 0, 1 or 2 seconds, so the items of a grid do not all fill in the same frame.
    invoke(&Item::FillData, static_cast<float>(engine().random().range(0, 3)));
}

void Item::FillData() {
    engine::GameObject& self = gameObject();
    info.ItemIndex = static_cast<std::int32_t>(self.siblingIndex());
    info.parentIndex = self.parent() ? static_cast<std::int32_t>(self.parent()->siblingIndex()) : 0;
    info.levelClearBg = self.child(0);
    info.levelActiveBg = self.child(1);
    info.levelUnActiveBg = self.child(2);
    info.levelText = self.child(3);
    info.levelLockOverlay = self.child(4);
    info.levelStars = self.child(5);
}

} // namespace LevelSelection
