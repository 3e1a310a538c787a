// The house-ad panel of the menus, built by the real scene code, against a real
// HTTP server on 127.0.0.1 serving the list and the pictures, over a real
// profile: which game is promoted, how the panel pops up, what a second screen
// downloads, the install button, and lists and pictures that are no good.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_manager.h"
#include "game/core/preference_store.h"
#include "game/effects/scale_btn_effect.h"
#include "game/scenes/house_ad_panel.h"
#include "game/scenes/ui_kit.h"
#include "game/services/house_ads.h"
#include "game/services/houseads_activate.h"
#include "game/services/services_fixture.h"
#include "platform/store/sqlite_preferences.h"

namespace {

using nlohmann::json;

// Follows a house ad from the downloaded list to the finished pop-up. A test serves a list and
// pictures, opens a scene with the panel, and runs frames until the stored counter and the panel's
// scale show that the pop-up has ended. The counter in the preference store chooses the next game
// and lasts from screen to screen, while the list is kept in the static GameManager::JsonData, so
// a test that wants a fresh run must reset it. Tests of bad input wait for a log line instead, as
// no pop-up will come. The last two tests cover the visibility follower and the count badge
// without any download.
std::string sampleFile(const std::string& name) {
    // The sample beside the sources, found from this file's own place.
    const auto folder = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data" / "house-ads";
    // Binary mode keeps the PNG bytes as they are on platforms that translate line ends. A missing
    // file yields an empty string, which the fixture's constructor reports.
    std::ifstream in(folder / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Big-endian, the byte order of PNG numbers: 30000 is 0x7530 and becomes 00 00 75 30. Each cast
// keeps only the lowest eight bits of its shift.
std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

class HouseAdsTest : public ServicesTest {
protected:
    HouseAdsTest() : store(std::make_unique<platform::SqlitePreferences>(dataDir() / platform::kProfileFileName)) {
        // Handed over as a plain pointer: the fixture remains the owner and has to withdraw it
        // before the store is destroyed.
        PreferenceStore::install(store.get());
        engine::UiSystem::of(game.engine());
        engine::Tweens::of(game.engine());
        installServices();
        platform::log::setVerbose(true);
        platform::log::setSink([this](platform::log::Level, std::string_view line) {
            // Other lines are dropped, so the failure tests can demand an exact number of lines
            // whatever else is logged.
            if (line.find("house ads") != std::string_view::npos) houseAdLines.emplace_back(line);
        });
        picture = sampleFile("gem-dash.png");
        EXPECT_FALSE(picture.empty()) << "the sample pictures are missing";
    }
    // The body runs before the members are destroyed, so the global store pointer is cleared while
    // the store still exists.
    ~HouseAdsTest() override {
        platform::log::setVerbose(false);
        PreferenceStore::install(nullptr);
    }

    /// Serves a list of games named `names`; game X's picture is /X.png and its page https://example.com/X.
    /// A game's name as it stands in its addresses (an address holds no spaces).
    static std::string slug(std::string name) {
        for (char& c : name)
            if (c == ' ') c = '-';
        return name;
    }

    // Every game gets the same picture bytes, so tests tell games apart by name and by the hits on
    // each picture's address, not by what is drawn.
    void serveList(const std::vector<std::string>& names) {
        json games = json::array();
        for (const std::string& n : names) {
            games.push_back({{"gameName", n}, {"gameURL", "https://example.com/" + slug(n)},
                             {"gameImageURL", server.url("/" + slug(n) + ".png")}});
            server.serve("/" + slug(n) + ".png", picture, "image/png");
        }
        server.serve("/house-ads.json", json{{"title", "ours"}, {"id", "1"}, {"games", games}}.dump());
    }

    /// Opens a menu screen carrying the panel, as the home screen does.
    AdsDownloader& openMenu(bool firstList = true) {
        // The growing number gives each screen a scene name of its own within the test.
        game.load("Menu" + std::to_string(++loads), [firstList](engine::Engine& e) { scenes::houseAdPanel(e, firstList); });
        // The reference belongs to this scene's component; after another openMenu, fetch it again.
        return *game->findFirstActive<AdsDownloader>();
    }
    AdsDownloader& downloader() { return *game->findFirstActive<AdsDownloader>(); }
    engine::GameObject& panel() { return *downloader().houseAd; }
    // The backdrop has no lookup of its own: it is the object that the follower beside the
    // downloader switches on and off.
    engine::GameObject& backdrop() { return *downloader().getComponent<HouseadsActivate>()->Listner; }
    std::string shownName() { return panel().child(0)->get<engine::TextLabel>()->text; }
    // -99 means the key was never written. -1 could not serve as the default, because one case
    // stores it.
    int counter() { return store->getInt(AdsDownloader::kCountKey, -99); }
    /// Runs until a pop-up has finished (the panel settled at its size) and moved the counter to `count`.
    bool poppedUpTo(int count) {
        // The scale is compared exactly, so this waits until maxSize itself has been set; a
        // running sum of tenths that merely comes close need not match.
        return runUntil([&] {
            return counter() == count && panel().activeSelf() &&
                   panel().transform().localScale().x == downloader().maxSize;
        });
    }

    std::unique_ptr<platform::SqlitePreferences> store;
    std::string picture;
    // Filled by the log sink; tests that loop over cases clear it before each one.
    std::vector<std::string> houseAdLines;
    int loads = 0;
};

// The stored counter is reduced to an index into the list, and the new counter is that index plus
// one. With three games, 4 gives index 1, so "B" is shown and 2 is stored; -1 gives index 2, so
// "C" and 3. An entry naming this game is passed over once, so a list holding nothing else still
// shows it.
TEST_F(HouseAdsTest, TheCounterPicksTheGameAndSkipsThisGameOnce) {
    struct Case {
        const char* name;
        int stored; // "houseAdCount" before; -99: never written
        std::vector<std::string> games;
        const char* shown;
        // One past the shown entry and not wrapped: after the last of three games it is 3, and
        // wrapping is left to the next read.
        int after;
    };
    const Case cases[] = {
        {"a new player", -99, {"A", "B", "C"}, "A", 1},
        {"entry 0 is this game", 0, {scenes::kOwnGameName, "B", "C"}, "B", 2},
        {"counter at the last game", 2, {"A", "B", "C"}, "C", 3},
        {"counter past the end wraps", 4, {"A", "B", "C"}, "B", 2},
        {"a negative counter still names a game", -1, {"A", "B", "C"}, "C", 3},
        {"the only game is this one", 0, {scenes::kOwnGameName}, scenes::kOwnGameName, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager::JsonData.reset(); // a fresh run
        if (c.stored == -99) {
            // The key is removed rather than set to -99, since a stored negative number is a valid
            // counter and would pick a game.
            store->deleteKey(AdsDownloader::kCountKey);
        } else {
            store->setInt(AdsDownloader::kCountKey, c.stored);
        }
        serveList(c.games);
        openMenu();
        ASSERT_TRUE(poppedUpTo(c.after));
        EXPECT_EQ(shownName(), c.shown);
        EXPECT_EQ(downloader().currentURL, "https://example.com/" + slug(c.shown));
        ASSERT_NE(panel().get<engine::Image>()->picture, nullptr);
        // The width of the sample picture, which shows that the served bytes were decoded and not
        // just received.
        EXPECT_EQ(panel().get<engine::Image>()->picture->width, 128);
        EXPECT_FLOAT_EQ(panel().transform().localScale().x, 0.9f);
        EXPECT_TRUE(backdrop().activeSelf());
    }
}

TEST_F(HouseAdsTest, ThePanelGrowsPastOneAndAHalfShrinksToNineTenthsAndSettlesAtItsSize) {
    serveList({"A", "B", "C"});
    // 0.75 differs from the 0.9 at which the shrinking ends, so the final settling shows up as a
    // step of its own.
    openMenu().maxSize = 0.75f;
    std::vector<float> scales; // each new scale of the shown panel
    ASSERT_TRUE(runUntil([&] {
        if (panel().activeSelf()) {
            const float s = panel().transform().localScale().x;
            // Only changes are recorded, so the list holds animation steps and a frame that leaves
            // the scale alone adds nothing.
            if (scales.empty() || scales.back() != s) scales.push_back(s);
        }
        return counter() == 1;
    }));
    // Fifteen steps up, six steps down and one to settle.
    ASSERT_EQ(scales.size(), 15u + 6u + 1u);
    for (std::size_t i = 0; i < 15; ++i) EXPECT_NEAR(scales[i], 0.1f * static_cast<float>(i + 1), 1e-4f) << i;
    // Adding 0.1f fifteen times in float arithmetic lands slightly above 1.5, so the fifteenth
    // step is already past the limit and no sixteenth is expected.
    EXPECT_GT(scales[14], 1.5f);
    // Index 20 is the sixth step down: 1.5 - 6 * 0.1 = 0.9.
    EXPECT_NEAR(scales[20], 0.9f, 1e-4f);
    EXPECT_FLOAT_EQ(scales[21], 0.75f);
}

TEST_F(HouseAdsTest, ASecondScreenOfTheRunOnlyDownloadsThePictureOfTheNextGame) {
    serveList({"A", "B", "C"});
    openMenu();
    ASSERT_TRUE(poppedUpTo(1));
    openMenu(false); // reads the second address, but the list is already there
    ASSERT_TRUE(poppedUpTo(2));
    EXPECT_EQ(shownName(), "B");
    // JsonData was not reset between the screens, so the second one takes the kept list, and the
    // stored counter 1 picks the entry at index 1, "B".
    EXPECT_EQ(server.hits("/house-ads.json"), 1);
    EXPECT_EQ(server.hits("/house-ads-2.json"), 0);
    EXPECT_EQ(server.hits("/B.png"), 1);
}

TEST_F(HouseAdsTest, ScreensSetToTheSecondListReadTheSecondAddress) {
    // The additional braces make "games" an array of one object; without them it would be a bare
    // object. The list has no title or id and is still accepted.
    server.serve("/house-ads-2.json", json{{"games", {{{"gameName", "Z"}, {"gameURL", "https://example.com/Z"},
                                                        {"gameImageURL", server.url("/Z.png")}}}}}.dump());
    server.serve("/Z.png", picture, "image/png");
    openMenu(false);
    ASSERT_TRUE(poppedUpTo(1));
    EXPECT_EQ(shownName(), "Z");
    EXPECT_EQ(server.hits("/house-ads.json"), 0);
}

TEST_F(HouseAdsTest, ShowingBeforeThePictureHasArrivedDoesNothing) {
    serveList({"A", "B", "C"});
    // Set after serveList so that it replaces the picture's reply. The list still arrives, which
    // stops the screen between list and picture.
    server.hang("/A.png");
    AdsDownloader& ads = openMenu();
    ASSERT_TRUE(runUntil([&] { return server.hits("/A.png") == 1; }));
    ads.ShowHouseAd();
    game.frames(30);
    EXPECT_FALSE(ads.isHouseAdready);
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_FALSE(backdrop().activeSelf());
    // The counter is still unwritten: a request that showed nothing must not use up a game's turn.
    EXPECT_EQ(counter(), -99);
}

TEST_F(HouseAdsTest, HidingAReadyHiddenPanelDoesNothingAndHidingAShownOnePromotesTheNextGame) {
    serveList({"A", "B", "C"});
    {
        SCOPED_TRACE("ready and hidden");
        AdsDownloader& ads = openMenu();
        // Switched off before any frame waits for the picture; otherwise the panel would pop up by
        // itself and never be ready and hidden.
        ads.autoShowAdWhenRedy = false;
        ASSERT_TRUE(runUntil([&] { return ads.isHouseAdready; }));
        ads.HideHouseAd();
        game.frames(30);
        EXPECT_FALSE(panel().activeSelf());
        EXPECT_EQ(server.hits("/A.png"), 1);
        // Hiding a panel that is not shown must not move on to the next game, so "B" is not
        // fetched.
        EXPECT_EQ(server.hits("/B.png"), 0);
        EXPECT_EQ(counter(), -99);
        ads.ShowHouseAd(); // by hand, as a button would
        ASSERT_TRUE(poppedUpTo(1));
        EXPECT_EQ(shownName(), "A");
    }
    {
        SCOPED_TRACE("shown");
        // Carries on with the same screen, where "A" is showing and the counter is 1. With the
        // automatic showing back on, the next picture pops up without another call.
        downloader().autoShowAdWhenRedy = true;
        click("HideHouseAd");
        EXPECT_FALSE(panel().activeSelf());
        ASSERT_TRUE(poppedUpTo(2));
        EXPECT_EQ(shownName(), "B");
        EXPECT_EQ(server.hits("/B.png"), 1);
        // The next game comes from the list already held; only its picture is downloaded.
        EXPECT_EQ(server.hits("/house-ads.json"), 1);
    }
}

TEST_F(HouseAdsTest, TheInstallButtonOpensTheShownGamesPageAndNothingButHttpOrHttps) {
    serveList({"A", "B"});
    openMenu();
    ASSERT_TRUE(poppedUpTo(1));
    click("houseAdInstall");
    EXPECT_EQ(services->urlOpener()->opened(), std::vector<std::string>{"https://example.com/A"});

    // A list that names something other than a web page as the store page.
    GameManager::JsonData.reset();
    // The picture is a good one, so the panel pops up as usual and the address of the store page
    // is the only thing wrong.
    server.serve("/house-ads.json", json{{"games", {{{"gameName", "X"}, {"gameURL", "javascript:alert(1)"},
                                                      {"gameImageURL", server.url("/A.png")}}}}}.dump());
    openMenu();
    ASSERT_TRUE(poppedUpTo(1));
    houseAdLines.clear();
    std::vector<std::string> warnings;
    // Stands in for the fixture's sink during the click and collects every line, not just those
    // about house ads. The old sink is kept so it can be put back.
    auto previous = platform::log::setSink([&](platform::log::Level, std::string_view l) { warnings.emplace_back(l); });
    click("houseAdInstall");
    platform::log::setSink(std::move(previous));
    // Still the single entry from the first click: the second one opened nothing.
    EXPECT_EQ(services->urlOpener()->opened(), std::vector<std::string>{"https://example.com/A"});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("javascript:alert(1)"), std::string::npos);
}

TEST_F(HouseAdsTest, ABadListLeavesThePanelHiddenWithOneLogLine) {
    // A game entry with the right members and types, so that the cases using it are refused only
    // for the title's type or the size of the file.
    const std::string good = R"({"gameName": "A", "gameURL": "https://example.com/A", "gameImageURL": "x"})";
    struct Case {
        const char* name;
        std::function<void(test::HttpTestServer&)> serve;
        // An empty list is still a valid one: it is kept as 0 games and not asked for again. A
        // refused list leaves nothing behind, so the next screen tries once more.
        int keptGames;     // games in the run's list afterwards; -1: no list kept
        bool fetchedAgain; // the next screen asks for the list again
    };
    const Case cases[] = {
        {"not JSON", [](auto& s) { s.serve("/house-ads.json", "{\"games\": [", "application/json"); }, -1, true},
        {"an array", [](auto& s) { s.serve("/house-ads.json", "[]"); }, -1, true},
        {"games is a string", [](auto& s) { s.serve("/house-ads.json", R"({"games": "A"})"); }, -1, true},
        {"a game is a number", [](auto& s) { s.serve("/house-ads.json", R"({"games": [7]})"); }, -1, true},
        {"a name is a number",
         [](auto& s) { s.serve("/house-ads.json", R"({"games": [{"gameName": 3, "gameURL": "https://a.b/"}]})"); }, -1,
         true},
        {"the title is a number", [&](auto& s) { s.serve("/house-ads.json", R"({"title": 1, "games": [)" + good + "]}"); },
         -1, true},
        {"no games", [](auto& s) { s.serve("/house-ads.json", R"({"title": "t", "id": "i", "games": []})"); }, 0, false},
        {"not found", [](auto& s) { s.serveStatus("/house-ads.json", 404); }, -1, true},
        {"larger than a list may be",
         [&](auto& s) {
             // Well-formed JSON with a title of 307,200 characters, so only its size can be the
             // reason for refusing it.
             s.serve("/house-ads.json", R"({"title": ")" + std::string(300 * 1024, 'x') + R"(", "games": [)" + good + "]}");
         },
         -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed because the "no games" case keeps its list; the case after it would otherwise
        // find that list and send no request.
        GameManager::JsonData.reset();
        c.serve(server);
        // The server lives through all the cases and its hits add up, so each case is judged by
        // the difference.
        const int hitsBefore = server.hits("/house-ads.json");
        houseAdLines.clear();
        AdsDownloader& ads = openMenu();
        ASSERT_TRUE(runUntil([&] { return !houseAdLines.empty(); }));
        // The first line shows that the failure was noticed; the further frames give a second line
        // or a late pop-up the chance to appear.
        game.frames(20);
        EXPECT_EQ(houseAdLines.size(), 1u);
        EXPECT_FALSE(ads.isHouseAdready);
        EXPECT_FALSE(panel().activeSelf());
        EXPECT_FALSE(backdrop().activeSelf());
        EXPECT_FALSE(store->hasKey(AdsDownloader::kCountKey));
        EXPECT_EQ(GameManager::JsonData ? static_cast<int>(GameManager::JsonData->games.size()) : -1, c.keptGames);

        // JsonData is deliberately not reset here, as this is a second screen of the same run.
        openMenu();
        if (c.fetchedAgain) {
            EXPECT_TRUE(runUntil([&] { return houseAdLines.size() == 2; }));
        } else {
            // There is no event to wait for when nothing should happen, so a fixed number of
            // frames has to do.
            game.frames(20);
            EXPECT_EQ(houseAdLines.size(), 1u);
        }
        EXPECT_EQ(server.hits("/house-ads.json") - hitsBefore, c.fetchedAgain ? 2 : 1);
        EXPECT_FALSE(panel().activeSelf());
    }
}

TEST_F(HouseAdsTest, AGameWhosePictureIsNoGoodLeavesThePanelHiddenWithOneLogLine) {
    std::string huge("\x89PNG\r\n\x1a\n", 8);
    // The header's length is 13: two 4-byte sizes and five more bytes. Those five contain zeros,
    // so their count is passed explicitly; otherwise the string would end at the first zero. The
    // file is 33 bytes long but announces 30000 * 30000 = 900 million pixels.
    huge += be32(13) + "IHDR" + be32(30000) + be32(30000) + std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
    struct Case {
        const char* name;
        std::function<void(test::HttpTestServer&)> serve;
    };
    const Case cases[] = {
        {"not found", [](auto& s) { s.serveStatus("/A.png", 404); }},
        {"not a picture", [](auto& s) { s.serve("/A.png", "<html>hello</html>", "image/png"); }},
        {"a small file of a huge picture", [&](auto& s) { s.serve("/A.png", huge, "image/png"); }},
        {"cut short", [&](auto& s) { s.serve("/A.png", picture.substr(0, picture.size() / 2), "image/png"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager::JsonData.reset();
        serveList({"A", "B"});
        // Has to follow serveList, which has just set a good picture for "A" at the same address.
        c.serve(server);
        houseAdLines.clear();
        AdsDownloader& ads = openMenu();
        ASSERT_TRUE(runUntil([&] { return !houseAdLines.empty(); }));
        game.frames(20);
        EXPECT_EQ(houseAdLines.size(), 1u);
        EXPECT_NE(houseAdLines[0].find("\"A\""), std::string::npos) << houseAdLines[0];
        EXPECT_FALSE(ads.isHouseAdready);
        EXPECT_FALSE(panel().activeSelf());
        EXPECT_FALSE(store->hasKey(AdsDownloader::kCountKey));
        // A bad picture does not discard the list: both games are still held for the next screen.
        ASSERT_TRUE(GameManager::JsonData);
        EXPECT_EQ(GameManager::JsonData->games.size(), 2u);
    }
}

TEST_F(HouseAdsTest, TheFollowerMirrorsTheOwnFlagOfWhatItFollowsAfterEachFrame) {
    engine::GameObject *parent = nullptr, *leader = nullptr, *follower = nullptr;
    game.load("Mirror", [&](engine::Engine& e) {
        parent = &e.create("Parent");
        leader = &e.create("Leader", parent);
        // The follower stands outside Parent, so hiding Parent cannot affect it directly.
        follower = &e.create("Follower");
        auto& mirror = e.create("Mirror").add<HouseadsActivate>();
        // Listner is the object being switched, and activater is the one whose flag is copied.
        mirror.Listner = follower;
        mirror.activater = leader;
    });
    struct Case {
        const char* name;
        bool parentShown, leaderShown, followerShown;
    };
    // The third case separates the object's own flag from its effective visibility: the leader
    // cannot be seen under its hidden parent, yet the follower is shown.
    const Case cases[] = {
        {"leader hidden", true, false, false},
        {"leader shown", true, true, true},
        {"leader shown under a hidden parent", false, true, true},
        {"both hidden", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent->setActive(c.parentShown);
        leader->setActive(c.leaderShown);
        // The flag is copied as a frame runs, so the follower lags behind setActive until then.
        game.frames(1);
        EXPECT_EQ(follower->activeSelf(), c.followerShown);
    }
}

TEST_F(HouseAdsTest, ABadgeShowsAPositiveCountAndPulsesItsButton) {
    struct Case {
        int stored;
        bool shown;
    };
    for (const Case c : {Case{4, true}, Case{1, true}, Case{0, false}, Case{-3, false}}) {
        SCOPED_TRACE(c.stored);
        // Stored before the scene is loaded, so the count is in place when the badge is built.
        store->setInt("spins", c.stored);
        game.load("Badge" + std::to_string(++loads), [](engine::Engine& e) {
            engine::GameObject& screen = scenes::kit::canvas(e, "Canvas");
            scenes::kit::button(e, {.name = "PlaySpinButtonClick",
                                    .parent = &screen,
                                    .size = {400, 150},
                                    .face = scenes::kit::kTeal,
                                    .caption = "Spin",
                                    .fontSize = 40});
            scenes::availabilityBadge(e, screen, "PlaySpinButtonClick", "spins");
        });
        game.frames(2);
        // Only an active badge is found, so a hidden one and a missing one both count as not
        // shown.
        engine::GameObject* badge = game->findActive("OffItemOnUnavilable");
        EXPECT_EQ(badge != nullptr, c.shown);
        if (badge) {
            EXPECT_EQ(badge->find("text")->get<engine::TextLabel>()->text, std::to_string(c.stored));
        }
        // The pulse is looked for on the button's parent, not on the button itself, and is absent
        // when there is nothing to count.
        engine::GameObject* holder = game->findActive("PlaySpinButtonClick")->parent();
        EXPECT_EQ(holder->get<ScaleBtnEffect>() != nullptr, c.shown);
    }
}

} // namespace
