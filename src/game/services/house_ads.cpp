/*
 * Parses the house-ads text into a title, an id and a list of games. read checks the shape of each
 * level and uses readString for the text members, which also words the error. The list is built
 * locally and handed over only when everything in it was valid.
 */
#include "game/services/house_ads.h"

#include <nlohmann/json.hpp>

namespace houseAds {
namespace {

using nlohmann::json;

// An absent key succeeds and leaves `out` alone; a present null or number is an error. `where`
// goes in front of the message, as in: games[2]: "gameURL" must be a string.
bool readString(const json& object, const char* key, std::string& out, const std::string& where, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_string()) {
        error = where + "\"" + key + "\" must be a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

} // namespace

bool read(const std::string& text, parseJSON& out, std::string& error) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        error = e.what();
        return false;
    }
    // find on a JSON value that is not an object just reports nothing found, so without this test
    // an array or a number would pass as an empty list.
    if (!doc.is_object()) {
        error = "the list must be a JSON object";
        return false;
    }
    parseJSON list;
    if (!readString(doc, "title", list.title, "", error) || !readString(doc, "id", list.id, "", error)) return false;
    if (auto games = doc.find("games"); games != doc.end()) {
        if (!games->is_array()) {
            error = "\"games\" must be an array";
            return false;
        }
        // The games keep their order in the text, and one malformed entry rejects the whole list
        // instead of being skipped.
        for (std::size_t i = 0; i < games->size(); ++i) {
            const json& g = (*games)[i];
            const std::string where = "games[" + std::to_string(i) + "]: ";
            if (!g.is_object()) {
                error = where + "a game must be an object";
                return false;
            }
            gameData game;
            if (!readString(g, "gameName", game.gameName, where, error) ||
                !readString(g, "gameURL", game.gameURL, where, error) ||
                !readString(g, "gameImageURL", game.gameImageURL, where, error))
                return false;
            list.games.push_back(std::move(game));
        }
    }
    out = std::move(list);
    return true;
}

} // namespace houseAds
