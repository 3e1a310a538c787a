/*
 * Positions the children from the top centre of their element by index, then derives the element's
 * height from the row count.
 */
#include "game/flow/grid_layout.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace LevelSelection {

void GridLayout::arrange() {
    const int cols = std::max(1, columns);
    const engine::GameObject& self = gameObject();
    arranged_ = self.childCount();
    const int count = static_cast<int>(arranged_);
    // Centre of the first column: 4 columns of 210 with gaps of 36 give -0.5 * 3 * 246 = -369,
    // then -123, 123 and 369.
    const float left = -0.5f * static_cast<float>(cols - 1) * (cellSize.x + spacing.x);
    for (int i = 0; i < count; ++i) {
        auto* rt = self.child(static_cast<std::size_t>(i))->get<engine::RectTransform>();
        // A skipped child still uses up its cell.
        if (!rt) continue;
        const int row = i / cols, col = i % cols;
        rt->setAnchors({0.5f, 1.0f});
        rt->pivot = {0.5f, 1.0f};
        rt->size = cellSize;
        rt->anchoredPosition.x = left + static_cast<float>(col) * (cellSize.x + spacing.x);
        rt->anchoredPosition.y = -(paddingTop + static_cast<float>(row) * (cellSize.y + spacing.y));
    }
    if (auto* own = self.get<engine::RectTransform>()) {
        // Rounds up to count a part-filled row: 19 children in 4 columns make 5 rows.
        const int rows = (count + cols - 1) / cols;
        own->size.y = paddingTop + paddingBottom + static_cast<float>(rows) * cellSize.y +
                      static_cast<float>(std::max(0, rows - 1)) * spacing.y;
    }
}

} // namespace LevelSelection
