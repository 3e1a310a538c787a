#pragma once
// LevelSelection::LevelSelection: the level grid screen. Every level is an
// item of the grid (see level_selection_item.h): the cleared ones show their
// stars and can be replayed, the current one (the first not yet cleared,
// "Level") is highlighted and can be played, the ones after it are locked.
// The grid grows by copies of the item template once more than 17 levels are
// unlocked. Choosing a level stores it as "SelectedLevel", asks for an
// interstitial and loads "Game"; the back button goes home.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/render/audio_source.h"
#include "engine/ui/rect_transform.h"
#include "game/core/haptics.h"
#include "game/flow/level_selection_item.h"

namespace LevelSelection {

class LevelSelection : public engine::Component {
public:
    std::vector<std::string> starsSprites;     ///< sprites for 0, 1 and 2 stars (at least three)
    engine::Ref<engine::GameObject> pageParent; ///< its one child is the grid container
    engine::Ref<engine::RectTransform> btnEffect; ///< the highlight moved onto the current level
    std::string offBtnSprite;
    std::string onBtnSprite;
    engine::Ref<engine::AudioSource> clickLvl;  ///< played when a level is chosen
    engine::Ref<engine::GameObject> itemPrefab; ///< template of one level item

    /// A cleared or current level was chosen (bound at run time); index from 0.
    void OnLevelBtnClick(Item* level, int index);
    /// The back button.
    void BackBtnClick();

    void onEnable() override;
    void start() override;

    /// The items the grid had before it grows: levels up to index 16.
    static constexpr std::int32_t kBaseItems = 17;

private:
    engine::Ref<Haptics> haptics;
};

} // namespace LevelSelection
