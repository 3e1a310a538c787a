#pragma once
// AdsDownloader: the cross-promotion panel of a screen. The first one that
// starts in a run fetches the list of promoted games and keeps it in
// GameManager::JsonData for the rest of the run; every one then downloads the
// picture of the game whose turn it is, pops the panel up (grows past 1.5,
// shrinks back to about 0.9, then settles at maxSize) and moves the stored
// rotation counter "houseAdCount" on, so the next panel promotes the next game.
//
// The panel carries the picture's image; its child 0 the game's name, its
// child 1 the install button, which opens the game's store page. Nothing is
// shown when the list or the picture cannot be had: a log line says why.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "platform/draw_list.h"

class AdsDownloader : public engine::Component {
public:
    /// The rotation counter in the profile.
    static constexpr const char* kCountKey = "houseAdCount";

    engine::Ref<engine::GameObject> houseAd; ///< the panel
    bool isHouseAdready = false;             ///< a picture has arrived (never cleared)
    bool autoShowAdWhenRedy = true;          ///< pop the panel up as soon as the picture is there
    std::string currentURL;                  ///< store page of the game whose picture arrived last
    platform::Sprite AdSprite;               ///< the picture, whole
    std::string CurrentGameName;             ///< this game's own name in the list, skipped once
    float maxSize = 0.9f;                    ///< the panel's scale once it has popped up
    bool isVorlund = true;                   ///< read the first list address (false: the second)

    void start() override;

    /// Pops the panel up when a picture is ready; otherwise nothing.
    void ShowHouseAd();
    /// Hides the panel and prepares the next game's picture, unless the panel is ready and already hidden.
    void HideHouseAd();

private:
    std::int32_t currentAdIndex() const;
    void startUp();
    engine::Routine DownloadList();
    engine::Routine DownloadPicture();
    engine::Routine PopUp();
    void openCurrentURL();
};
