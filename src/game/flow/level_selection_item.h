#pragma once
// LevelSelection::Item: one level of the selection grid. Its object has six
// children in a fixed order, addressed by position:
//   0 cleared background (with the button of a cleared level),
//   1 current background (with the button of the current level; the highlight goes here),
//   2 locked background, 3 level number, 4 lock overlay, 5 stars image.
// A short random while after it is created it writes down where it sits and
// which child is which (FillData); nothing else reads that record.
#include <cstdint>

#include "engine/component.h"
#include "engine/ref.h"

namespace LevelSelection {

struct Item_Info {
    std::int32_t ItemIndex = 0;   ///< the item's position among its siblings
    std::int32_t parentIndex = 0; ///< the container's position among its siblings
    engine::Ref<engine::GameObject> levelClearBg;
    engine::Ref<engine::GameObject> levelActiveBg;
    engine::Ref<engine::GameObject> levelUnActiveBg;
    engine::Ref<engine::GameObject> levelLockOverlay;
    engine::Ref<engine::GameObject> levelText;
    engine::Ref<engine::GameObject> levelStars;
};

class Item : public engine::Component {
public:
    Item_Info info;

    /// Fills info from the item's own children.
    void FillData();

    void awake() override;
};

} // namespace LevelSelection
