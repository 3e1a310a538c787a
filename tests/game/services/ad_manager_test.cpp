// The ad facade on the persistent ad object, against the real test-ads
// service: readiness, the rewarded contract, banners, the probe, reviews,
// volumes and what happens without an ad object.
#include "game/services/ad_manager.h"

#include <gtest/gtest.h>

#include "engine/render/audio_source.h"
#include "platform/audio_service.h"
#include "game/services/audio_volume_handler.h"
#include "services_fixture.h"

using CoustomAdsScriptsByQZ::AdManager;
using CoustomAdsScriptsByQZ::FileDownloader;
using CoustomAdsScriptsByQZ::networkAds;

namespace {

// Test mode is set in the callback, while the scene is being built, so it is in force before the
// manager starts. The ads service is then never initialized, and even an explicit show request
// leaves its list of shown ads empty.
TEST_F(ServicesTest, InTestModeNothingIsEverReadyAndNothingPays) {
    loadFirstScene([](AdManager& m) { m.isTestMode = true; });
    game.run(5);
    EXPECT_FALSE(manager().isRewardedVideoReady());
    EXPECT_FALSE(manager().isInterstitialReady());
    EXPECT_FALSE(manager().isBannerAdReady());
    EXPECT_FALSE(ads().isInitialized());
    manager().ShowRewardedVideoAd();
    game.run(10);
    EXPECT_TRUE(ads().shown().empty());
    EXPECT_FALSE(manager().canGiveReward());
}

TEST_F(ServicesTest, ARewardedVideoWatchedToItsEndPaysOnce) {
    loadFirstScene();
    // Gives the service time to initialize and load an ad; the show request needs one that is
    // ready.
    game.run(1);
    ASSERT_TRUE(manager().isRewardedVideoReady());
    manager().ShowRewardedVideoAd();
    EXPECT_EQ(ads().shown(), std::vector<std::string>{"rewardedVideo"});

    // The game beneath stands still while the video plays on its own clock.
    game.frames(2);
    EXPECT_TRUE(game->suspended());
    EXPECT_EQ(services->coverAt({270, 480}), "the ad"); // a script's click on a button here stops with this
    const double gameTime = game->time().time;
    // Progress is counted in frames because game time stands still under the ad. At sixty frames a
    // second the video is still running after 302 frames, just past five seconds, and is over by
    // frame 364, just past six. Only then does the reward become available.
    game.frames(5 * 60);
    EXPECT_EQ(game->time().time, gameTime);
    EXPECT_FALSE(manager().canGiveReward());
    game.frames(60 + 2);
    EXPECT_FALSE(ads().isShowing());
    EXPECT_FALSE(game->suspended());
    EXPECT_TRUE(manager().canGiveReward());
    EXPECT_EQ(services->coverAt({270, 480}), std::nullopt);

    // The reward is a flag that stays up until the caller reports it as given. The three seconds
    // that follow show that nothing raises it again for the same video.
    manager().ReportRewardIsGiven();
    EXPECT_FALSE(manager().canGiveReward());
    game.run(3);
    EXPECT_FALSE(manager().canGiveReward());
}

TEST_F(ServicesTest, SkippedVideosAndInterstitialsPayNothing) {
    loadFirstScene();
    game.run(1);
    manager().ShowRewardedVideoAd();
    game.frames(60);
    // Closed after about one second, well before the end, so the reward flag must stay down
    // although the ad was shown.
    ads().closeAd(); // the player closed it early
    game.frames(2);
    EXPECT_FALSE(manager().canGiveReward());

    game.run(1);
    manager().ShowInterstitialAd();
    game.frames(4 * 60);
    EXPECT_EQ(ads().shown(), (std::vector<std::string>{"rewardedVideo", "video"}));
    EXPECT_FALSE(ads().isShowing());
    EXPECT_FALSE(manager().canGiveReward());
}

TEST_F(ServicesTest, WithTheRewardedSwitchOffNothingShowsAtAll) {
    loadFirstScene([](AdManager& m) { m.canUseRewardedVideo = false; });
    game.run(1);
    // An interstitial is known to be ready here, so the empty list below shows that the switch
    // also blocks the fallback to one, unlike the case of a rewarded video that is merely not
    // ready.
    ASSERT_TRUE(manager().isInterstitialReady());
    manager().ShowRewardedVideoAd();
    game.frames(2);
    EXPECT_TRUE(ads().shown().empty());
    EXPECT_FALSE(game->suspended());
}

TEST_F(ServicesTest, AVideoThatIsNotReadyFallsBackToAnInterstitialThatPaysNothing) {
    // A placement the service does not know is never ready, which forces the fallback. The
    // interstitial runs to its end, yet no reward follows, since only the rewarded placement pays.
    loadFirstScene([](AdManager& m) { m.networkRewardedPlacementName = "noSuchPlacement"; });
    game.run(1);
    EXPECT_FALSE(manager().isRewardedVideoReady());
    manager().ShowRewardedVideoAd();
    EXPECT_EQ(ads().shown(), std::vector<std::string>{"video"});
    game.frames(4 * 60);
    EXPECT_FALSE(manager().canGiveReward());
}

TEST_F(ServicesTest, EveryInterstitialRequestShowsOneWhenReadyWithoutPacing) {
    loadFirstScene();
    for (int i = 0; i < 3; ++i) {
        game.run(1); // the next ad loads
        manager().ShowInterstitialAd();
        game.frames(4 * 60);
    }
    EXPECT_EQ(ads().shown(), (std::vector<std::string>{"video", "video", "video"}));
    // Nothing ready: the request does nothing, and never fails the caller.
    ads().setFill(false);
    manager().ShowInterstitialAd();
    game.frames(2);
    EXPECT_EQ(ads().shown().size(), 3u);
}

TEST_F(ServicesTest, OneBannerRoutineRunsAtATimeUntilBannersAreDestroyed) {
    server.serve("/settings.json", R"({"frequency": 2})");
    loadFirstScene();
    ads().setFill(false); // no banner ever loads: the routine polls
    // Waiting for the settings routine to end keeps it out of the routine counts; otherwise its
    // ending would shift the baseline taken below.
    ASSERT_TRUE(runUntil([&] { return manager().fd->checkFreq; })); // the settings routine has ended
    game.frames(2);
    const std::size_t before = game->routines().count();
    manager().ShowBannerAdTop();
    manager().ShowBannerAdBottom();
    EXPECT_TRUE(manager().isLoadAndShowBannerAdRunning);
    // Both calls start a routine, but the second finds the running flag set and ends, so the count
    // goes from before + 2 to before + 1. The first keeps polling for a banner until
    // DestroyBanner.
    EXPECT_EQ(game->routines().count(), before + 2);
    game.frames(2);
    EXPECT_EQ(game->routines().count(), before + 1); // the second ended after one frame
    game.run(3);
    EXPECT_TRUE(manager().isLoadAndShowBannerAdRunning);

    manager().DestroyBanner();
    // The polling routine notices the destroy request only when it next wakes, so it needs this
    // time to end and clear its flag.
    game.run(0.6);
    EXPECT_FALSE(manager().isLoadAndShowBannerAdRunning);
    EXPECT_EQ(game->routines().count(), before);

    manager().NetworkBannerAdImpressionLogged(true); // after DestroyBanner: nothing starts
    EXPECT_EQ(game->routines().count(), before);
    EXPECT_FALSE(manager().isLoadAndShowBannerAdRunning);
}

TEST_F(ServicesTest, ABannerRoutineStoppedWithItsObjectDoesNotBlockTheNext) {
    loadFirstScene();
    ads().setFill(false);
    game.frames(2);
    manager().ShowBannerAdTop();
    // A routine stopped this way never reaches its own end, so the running flag has to be cleared
    // elsewhere. Were it left set, the next banner request would take a routine to be running and
    // give up.
    manager().gameObject().setActive(false); // stops its routines
    manager().gameObject().setActive(true);
    EXPECT_FALSE(manager().isLoadAndShowBannerAdRunning);
    manager().ShowBannerAdTop();
    EXPECT_TRUE(manager().isLoadAndShowBannerAdRunning);
}

TEST_F(ServicesTest, TheProbeFollowsTheConnection) {
    loadFirstScene();
    // The probe starts out pessimistic: the connection counts as down until a ping has been
    // answered.
    EXPECT_FALSE(manager().isInternetWorking);
    ASSERT_TRUE(runUntil([&] { return manager().isInternetWorking; }));
    // The server still answers, but with an error status, and that counts as no connection.
    // Restoring the normal reply shows that the probe keeps asking after a failure.
    server.serveStatus("/ping", 503);
    ASSERT_TRUE(runUntil([&] { return !manager().isInternetWorking; }));
    server.serve("/ping", "pong", "text/plain");
    ASSERT_TRUE(runUntil([&] { return manager().isInternetWorking; }));
}

TEST_F(ServicesTest, WithoutANetworkEveryFeatureStaysOffAndFramesRunOn) {
    // Has to be set before the scene loads, so that the first requests already fail.
    unreachable = true;
    loadFirstScene();
    ads().setFill(false);
    const auto frames = game->time().frameCount;
    game.run(5);
    EXPECT_GE(game->time().frameCount, frames + 5 * 60);
    EXPECT_FALSE(manager().isInternetWorking);
    EXPECT_FALSE(manager().fd->checkFreq);
    EXPECT_EQ(manager().fd->Frequency(), 0);
    manager().ShowRewardedVideoAd();
    manager().ShowInterstitialAd();
    game.frames(2);
    EXPECT_TRUE(ads().shown().empty());
    EXPECT_FALSE(game->suspended());
}

TEST_F(ServicesTest, TheAdObjectSurvivesLoadsAndLaterCopiesAreDropped) {
    loadFirstScene();
    game.frames(2); // networkAds' start reads Instance twice: found, then marked
    AdManager* first = AdManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(game->survivesLoads(first->gameObject()));
    EXPECT_EQ(first->fd.get(), first->getComponent<FileDownloader>());
    EXPECT_EQ(first->networkAds.get(), first->getComponent<networkAds>());

    // The second scene brings its own ad object while the first one survives the load, so two
    // exist for a moment. The frames give the copy time to be dropped; Instance must still be the
    // first, and the final count must be one.
    game->registerScene("WithCopy", [](engine::Engine& e) { scenes::buildAdObject(e); });
    game->loadScene("WithCopy");
    game.frames(3);
    EXPECT_EQ(AdManager::Instance(), first);
    game.frames(2);
    int managers = 0;
    game->forEachActive([&](engine::GameObject& o) { managers += o.get<AdManager>() ? 1 : 0; });
    EXPECT_EQ(managers, 1);
}

TEST_F(ServicesTest, AHandlerCallingThroughANullInstanceStopsWithOneLogLine) {
    installServices();
    // This scene has a volume handler but no ad object. Three frames pass and only one error is
    // logged, so the handler gives up after its first failure instead of repeating it every frame.
    game.load("Bare", [](engine::Engine& e) { e.create("Sounds").add<AudioVolumeHandler>(); });
    game.frames(3);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("AdManager"), std::string::npos) << errors[0];
    EXPECT_EQ(AdManager::Instance(), nullptr);
}

TEST_F(ServicesTest, AVolumeHandlerSetsItsSoundsAndTheMusic) {
    loadFirstScene();
    game.frames(2);
    // The ad object from the first scene survives this load, and the handler needs it to reach the
    // music.
    game.load("Level", [](engine::Engine& e) {
        auto& root = e.create("Sounds");
        root.add<engine::AudioSource>().volume = 1;
        auto& child = e.create("Hidden", &root);
        child.add<engine::AudioSource>().volume = 1;
        child.setActive(false);
        auto& handler = root.add<AudioVolumeHandler>();
        handler.Volume = 0.5f;
        handler.BgVolume = 0.1f;
    });
    game.frames(1);
    engine::GameObject* root = game->findActive("Sounds");
    ASSERT_NE(root, nullptr);
    // Passing true includes inactive objects, so the switched-off child must have been set to 0.5
    // as well.
    for (auto* s : root->getAllInChildren<engine::AudioSource>(true)) EXPECT_FLOAT_EQ(s->volume, 0.5f);
    ASSERT_TRUE(manager().BgSound);
    EXPECT_FLOAT_EQ(manager().BgSound->volume, 0.1f);
}

TEST_F(ServicesTest, TheAdsServiceForgetsTheWrapperOfADestroyedObject) {
    loadFirstScene();
    game.run(1);
    game->destroy(manager().gameObject());
    game.frames(2);
    ads().show("rewardedVideo"); // its finish report must reach no dead listener
    // Longer than the roughly six seconds of a rewarded video, so the finish report is really sent
    // while the wrapper's object is gone.
    game.frames(7 * 60);
    EXPECT_FALSE(ads().isShowing());
}

TEST_F(ServicesTest, ReviewRequestsGoToTheStoreWhichDecidesOnThePrompt) {
    installServices(true);
    loadFirstScene();
    game.frames(2);
    manager().RequestForReview();
    manager().RequestForReview(); // two routines side by side, one client
    game.frames(2);
    // Both requests reach the store, but only one prompt is shown, as the count after dismissal
    // confirms.
    EXPECT_EQ(review().requests(), 2);
    EXPECT_TRUE(review().isShowing()); // the first prompt of the session
    EXPECT_TRUE(game->suspended());
    review().dismiss();
    game.frames(2);
    EXPECT_FALSE(game->suspended());
    EXPECT_EQ(review().promptsShown(), 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ServicesTest, TheMusicStepsBackUnderAnAdAndComesBackAfter) {
    // The audio system takes ownership through the unique_ptr; this raw pointer is kept only to
    // read the duck level, where 1 is full volume.
    auto* audio = new platform::SilentAudio();
    game->addSystem<engine::AudioSystem>(std::unique_ptr<platform::AudioService>(audio));
    loadFirstScene();
    game.run(1);
    EXPECT_FLOAT_EQ(audio->musicDuck(), 1.0f);
    manager().ShowRewardedVideoAd();
    game.frames(2);
    ASSERT_TRUE(ads().isShowing());
    EXPECT_LT(audio->musicDuck(), 0.5f);
    ads().closeAd();
    game.frames(2);
    EXPECT_FLOAT_EQ(audio->musicDuck(), 1.0f);
}

// A finger still down from the run when the prompt opens must not rate the game as it lifts.
TEST_F(ServicesTest, TheReviewPromptAnswersOnlyPressesBegunOnIt) {
    installServices(true);
    loadFirstScene();
    game.frames(2);
    auto& in = game->input();
    const float w = static_cast<float>(in.screenWidth()), h = static_cast<float>(in.screenHeight());
    const platform::Rect star = platform::review::LocalReviewService::starRect(3, w, h);
    const glm::vec2 onStar{star.x + star.width / 2, h - (star.y + star.height / 2)}; // engine y is up

    // The finger is already down on the star's spot before the prompt exists, so its release
    // belongs to an earlier press and must neither rate nor close the prompt.
    in.setPointer(true, onStar); // held through the finish
    game.frames(2);
    manager().RequestForReview();
    game.frames(2);
    ASSERT_TRUE(review().isShowing());
    in.setPointer(false, onStar);
    game.frames(2);
    EXPECT_TRUE(review().isShowing());
    EXPECT_EQ(review().lastRating(), 0);

    // Press and release now both happen on the open prompt, so the release counts: the third star
    // gives a rating of 3 and the prompt closes.
    in.setPointer(true, onStar); // a press of its own rates
    game.frames(1);
    in.setPointer(false, onStar);
    game.frames(2);
    EXPECT_FALSE(review().isShowing());
    EXPECT_EQ(review().lastRating(), 3);
}

} // namespace
