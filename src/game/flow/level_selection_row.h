#pragma once
// LevelSelection::Row: a layout record of the grid. When it is created it
// notes where it sits among its siblings and how many items it holds; nothing
// else reads it.
#include <cstdint>

#include "engine/component.h"

namespace LevelSelection {

class Row : public engine::Component {
public:
    std::int32_t rowIndex = 0;
    std::int32_t itemsHave = 0;

    void awake() override;
};

} // namespace LevelSelection
