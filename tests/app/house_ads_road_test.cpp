// The house ads through the real program, headless, with the sample list of
// tests/data served by a real HTTP server on 127.0.0.1: the home screen pops a
// promoted game up, its install button opens the game's page, its arrow
// promotes the next game, its cross closes it, and the next start goes on from there; offline
// nothing shows and nothing waits.
//
// Tests add one step of their own, {"houseAd": "settled"}, which runs frames
// until the screen's panel has popped up (a real-time watchdog of 10 s), since
// a headless run's frames outpace any download.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/script.h"
#include "game/core/game_manager.h"
#include "game/services/ads_downloader.h"
#include "script_run.h"
#include "support/http_test_server.h"
#include "support/test_engine.h"

namespace {

using nlohmann::json;

std::string sampleFile(const std::string& name) {
    // The sample beside the sources, found from this file's own place.
    const auto folder = std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "house-ads";
    std::ifstream in(folder / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

const json& at(const testing_support::ScriptRun& r, const std::string& label) {
    for (const json& d : r.dumps) {
        if (d["label"] == label) return d;
    }
    // Reads as a dump that shows nothing, so the checks that follow fail rather than abort.
    static const json none = {{"scene", ""}, {"objects", json::object()}, {"prefs", json::object()},
                              {"houseAds", json::object()}};
    ADD_FAILURE() << "no dump \"" << label << "\"\n" << r.errors;
    return none;
}

std::string text(const json& dump, const std::string& name) {
    const json& objects = dump["objects"];
    return objects.contains(name) ? objects[name].value("text", "") : "<hidden>";
}

class HouseAdsRoadTest : public ::testing::Test {
protected:
    HouseAdsRoadTest() {
        // The sample names its pictures on the port a developer serves it on; here they come from this server.
        std::string list = sampleFile("list.json");
        const std::string samplePort = "http://127.0.0.1:8000";
        for (std::size_t at = list.find(samplePort); at != std::string::npos; at = list.find(samplePort))
            list.replace(at, samplePort.size(), server.url(""));
        server.serve("/list.json", list);
        for (const char* picture : {"gem-dash.png", "tower-tumble.png", "kitty-kart.png"})
            server.serve(std::string("/") + picture, sampleFile(picture), "image/png");
        for (const char* key : {"FS_AD_SETTINGS_URL", "FS_CONNECTIVITY_URL", "FS_HOUSE_ADS_URL_2"})
            setenv(key, "http://127.0.0.1:1/none", 1);
    }
    ~HouseAdsRoadTest() override {
        for (const char* key : {"FS_AD_SETTINGS_URL", "FS_CONNECTIVITY_URL", "FS_HOUSE_ADS_URL", "FS_HOUSE_ADS_URL_2"})
            unsetenv(key);
    }

    testing_support::ScriptRun play(const std::string& script) {
        GameManager::resetForTests(); // every run is a fresh process
        auto r = testing_support::runScript(dir.path(), script, {}, [](app::App& game) { addSettleStep(game); });
        EXPECT_EQ(r.code, 0) << r.errors;
        return r;
    }

    static void addSettleStep(app::App& game) {
        game.scriptSteps().add(
            "houseAd", {[](const json& st) { return st["houseAd"] == "settled" ? "" : "houseAd takes \"settled\""; },
                        [](const json&, app::ScriptContext& ctx) {
                            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                            auto settled = [&] {
                                AdsDownloader* ads = ctx.engine().findFirstActive<AdsDownloader>();
                                return ads && ads->houseAd && ads->houseAd->activeSelf() &&
                                       ads->houseAd->transform().localScale().x == ads->maxSize;
                            };
                            while (!settled()) {
                                if (std::chrono::steady_clock::now() > giveUp) ctx.stop(3, "houseAd: nothing popped up");
                                ctx.runFrames(1);
                                std::this_thread::sleep_for(std::chrono::microseconds(200));
                            }
                        }});
    }

    test::HttpTestServer server;
    testing_support::TempDir dir;
};

TEST_F(HouseAdsRoadTest, TheHomeScreenPromotesTheSampleGamesInTurnAcrossStarts) {
    setenv("FS_HOUSE_ADS_URL", server.url("/list.json").c_str(), 1);
    const auto first = play(R"([
        {"wait": 5.2}, {"houseAd": "settled"}, {"dump": "home"},
        {"click": "houseAdInstall"}, {"dump": "installed"},
        {"click": "HideHouseAd"}, {"dump": "hidden"},
        {"houseAd": "settled"}, {"dump": "next"},
        {"click": "ClosePanel"}, {"wait": 3}, {"dump": "closed"},
        {"click": "PlayButton"}, {"wait": 1}, {"houseAd": "settled"}, {"dump": "grid"}
    ])");
    const json& home = at(first, "home");
    EXPECT_EQ(home["scene"], "HomeScreen");
    EXPECT_EQ(home["houseAds"], (json{{"games", 3}, {"ready", true}, {"opened", json::array()}}));
    EXPECT_EQ(text(home, "houseAdName"), "Gem Dash");
    EXPECT_TRUE(home["objects"].contains("Listner"));
    EXPECT_EQ(home["prefs"]["houseAdCount"], 1);
    EXPECT_EQ(at(first, "installed")["houseAds"]["opened"], json::array({"https://example.com/games/gem-dash"}));
    EXPECT_FALSE(at(first, "hidden")["objects"].contains("houseAd"));
    EXPECT_EQ(text(at(first, "next"), "houseAdName"), "Tower Tumble");
    EXPECT_EQ(at(first, "next")["prefs"]["houseAdCount"], 2);
    const json& closed = at(first, "closed");
    EXPECT_FALSE(closed["objects"].contains("houseAd"));
    EXPECT_FALSE(closed["objects"].contains("Listner"));
    EXPECT_EQ(closed["prefs"]["houseAdCount"], 2) << "closing promotes nothing more";
    const json& grid = at(first, "grid");
    EXPECT_EQ(grid["scene"], "LevelSelection");
    EXPECT_EQ(text(grid, "houseAdName"), "Kitty Kart") << "the grid promotes the next game, from the run's list";
    EXPECT_EQ(grid["prefs"]["houseAdCount"], 3);

    const auto second = play(R"([{"wait": 5.2}, {"houseAd": "settled"}, {"dump": "home"}])");
    EXPECT_EQ(text(at(second, "home"), "houseAdName"), "Gem Dash"); // round again
    EXPECT_EQ(server.hits("/list.json"), 2); // once per run
}

TEST_F(HouseAdsRoadTest, OfflineNothingShowsAndTheMenuWorks) {
    setenv("FS_HOUSE_ADS_URL", "http://127.0.0.1:1/none", 1);
    const auto r = play(R"([
        {"wait": 6}, {"dump": "home"},
        {"click": "PlayButton"}, {"wait": 1}, {"dump": "grid"}
    ])");
    const json& home = at(r, "home");
    EXPECT_EQ(home["houseAds"], (json{{"games", nullptr}, {"ready", false}, {"opened", json::array()}}));
    EXPECT_FALSE(home["objects"].contains("houseAd"));
    EXPECT_FALSE(home["objects"].contains("Listner"));
    EXPECT_EQ(at(r, "grid")["scene"], "LevelSelection");
    EXPECT_FALSE(at(r, "grid")["objects"].contains("houseAd"));
}

} // namespace
