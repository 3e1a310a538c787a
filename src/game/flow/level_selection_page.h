#pragma once
// LevelSelection::Page: a layout record of the grid. When it is created it
// notes where it sits among its siblings, how many rows (children) it has and
// how many items those rows hold; nothing else reads it.
#include <cstdint>

#include "engine/component.h"

namespace LevelSelection {

class Page : public engine::Component {
public:
    std::int32_t pageIndex = 0;
    std::int32_t rowsHave = 0;
    std::int32_t totalItems = 0;

    void awake() override;
};

} // namespace LevelSelection
