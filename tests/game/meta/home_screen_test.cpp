// The home screen with the real services (test ads with fill, local analytics)
// over a real profile: which buttons ask for an interstitial, and the Play
// button's background load with its bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/core/player_data.h"
#include "game/core/preference_store.h"
#include "game/scenes/scenes.h"
#include "game/services/services_fixture.h"
#include "platform/store/sqlite_preferences.h"

namespace {

// Presses the home screen's buttons with test ads running and checks which of them show an
// interstitial and where each one leads. The constructor installs the profile, registers empty
// scenes as targets and waits until both ad placements are ready, so a missing interstitial points
// to the button and not to an ad still loading. The menu test returns home between presses, while
// the Play test follows a single load frame by frame.
class HomeScreenTest : public ServicesTest {
protected:
    HomeScreenTest()
        : store(std::make_unique<platform::SqlitePreferences>(dataDir() / platform::kProfileFileName)) {
        PreferenceStore::install(store.get());
        engine::UiSystem::of(game.engine());
        game->registerScene("HomeScreen", scenes::buildHomeScreen);
        for (const char* name : {"LevelSelection", "pp", "RewardedVideo", "Spin", "DailyReward"}) {
            game->registerScene(name, [](engine::Engine& e) { e.create("StandIn"); });
        }
        loadFirstScene();
        game->loadScene("HomeScreen");
        game.frames(2);
        // Every placement loads before the buttons are tried.
        EXPECT_TRUE(runUntil([this] { return ads().isReady() && ads().isReady("rewardedVideo"); }));
    }
    ~HomeScreenTest() override {
        // This body runs before the store member is destroyed, so the global preference pointer is
        // taken back while its target still exists.
        PreferenceStore::install(nullptr);
        // The event is shared by the whole program; listeners left in it would carry over into the
        // next test.
        PlayerData::OnCoinsChange.clear();
    }

    std::unique_ptr<platform::SqlitePreferences> store;
};

TEST_F(HomeScreenTest, EveryMenuButtonButTheVideoCoinsAndPrivacyOnesAsksForAnInterstitial) {
    struct Case {
        const char* button;
        bool interstitial;
        const char* scene; // where the game is afterwards: screens not in this build leave it home
    };
    // No scene for skins is registered by this fixture, so that button shows its ad and the game
    // stays on HomeScreen.
    const Case cases[] = {
        {"PlaySpinButtonClick", true, "Spin"},         {"PlaySkinsButtonClick", true, "HomeScreen"},
        {"OpenDailyReward", true, "DailyReward"},      {"OpenRewardedVideo", false, "RewardedVideo"},
        {"PpButton", false, "pp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        if (game->activeScene() != "HomeScreen") {
            game->loadScene("HomeScreen");
            game.frames(2);
        }
        // The list of shown ads keeps growing over the loop, so each button is judged by the
        // difference.
        const std::size_t before = ads().shown().size();
        click(c.button);
        EXPECT_EQ(ads().shown().size() - before, c.interstitial ? 1u : 0u);
        if (ads().isShowing()) ads().closeAd();
        // Waits for the next interstitial to load; without it the following button would have none
        // to show.
        ASSERT_TRUE(runUntil([this] { return !ads().isShowing() && ads().isReady(); }));
        game.frames(2);
        EXPECT_EQ(game->activeScene(), c.scene);
    }
    EXPECT_TRUE(game->findFirstActive<CoustomAdsScriptsByQZ::AdManager>()) << "the ad object outlives every screen";
}

TEST_F(HomeScreenTest, PlayPreparesTheGridInTheBackgroundAndTheBarShowsItsProgress) {
    // Belongs to the home scene, so the loop below checks the active scene before it reads this
    // pointer in each round.
    engine::Image* fill = game->findActive("fill")->get<engine::Image>();
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
    click("PlayButton");
    EXPECT_EQ(ads().shown().size(), 1u) << "the interstitial is asked for once the load has begun";
    ads().closeAd();
    std::vector<float> bar;
    ASSERT_TRUE(runUntil([&] {
        if (game->activeScene() != "HomeScreen") return true;
        // Records a value only when it differs from the last one. The strict comparison later
        // therefore fails if the bar ever moves back, not if it stands still for a frame.
        if (bar.empty() || bar.back() != fill->fillAmount) bar.push_back(fill->fillAmount);
        return false;
    }));
    EXPECT_EQ(game->activeScene(), "LevelSelection");
    ASSERT_GE(bar.size(), 3u) << "the bar moves over several frames";
    EXPECT_FLOAT_EQ(bar.front(), 0.0f) << "first read in the frame of the press";
    for (std::size_t i = 1; i < bar.size(); ++i) EXPECT_GT(bar[i], bar[i - 1]);
    EXPECT_LT(bar.back(), 0.9f) << "0.9 and above is never written: the grid is shown instead";
}

} // namespace
