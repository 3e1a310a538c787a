#pragma once
// The cross-promotion pieces of the menu screens: the house-ad panel and the
// badges that show what waits for the player.
#include <string>

#include "engine/engine.h"
#include "game/services/ads_downloader.h"
#include "game/services/avialability.h"

namespace scenes {

/// This game's name in the promoted-games lists (its own entry is skipped once).
inline constexpr const char* kOwnGameName = "Fortune Stride";

/// The house-ad panel on a canvas of its own over the screen: the dim backdrop `Listner`, the panel
/// `houseAd` (the picture) with `houseAdName`, the install button `houseAdInstall`, the close control
/// `ClosePanel` and the next-game button `HideHouseAd`, filled by the `AdsDownloader`.
/// firstList: read the first list address (false: the second).
AdsDownloader& houseAdPanel(engine::Engine& e, bool firstList);

/// A badge `OffItemOnUnavilable` with the count `text` at the top right of the button named buttonName
/// (made with kit::button under `screen`), shown with a pulse of the button while the integer under key is
/// positive.
Avialability& availabilityBadge(engine::Engine& e, engine::GameObject& screen, const std::string& buttonName,
                                const std::string& key);

} // namespace scenes
