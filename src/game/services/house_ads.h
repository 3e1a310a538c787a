#pragma once
// The house-ads list as the JSON reader fills it: one object with `title`, `id`
// and `games`, each game with its name, its store page and its picture. Members
// are named exactly as the fields; a missing member stays empty.
#include <string>
#include <vector>

namespace houseAds {

/// One promoted game.
struct gameData {
    std::string gameName;     ///< shown on the panel; the running game's own entry is skipped once
    std::string gameURL;      ///< the store page the install button opens
    std::string gameImageURL; ///< the panel's picture
};

/// The downloaded list.
struct parseJSON {
    std::string title;
    std::string id;
    std::vector<gameData> games; ///< in rotation order
};

/// Fills a list from the downloaded text; false with the reason in `error` when the text is not
/// JSON, is not an object, or has a member of the wrong type.
bool read(const std::string& text, parseJSON& out, std::string& error);

} // namespace houseAds
