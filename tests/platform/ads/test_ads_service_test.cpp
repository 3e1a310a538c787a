// The local test-ads service: loading with and without fill, the ad on screen
// with its clock and close control, the finish reports and the listener list.
#include "platform/ads/test_ads_service.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using platform::ads::ShowResult;
using platform::ads::TestAdsService;
using platform::ads::TestAdsSettings;

namespace {

// Steps the ads service by hand in frames of a sixtieth of a second, so load delays, ad lengths
// and close waits pass in simulated time. A Recorder registered as listener turns the callbacks
// into text lines, and the tests compare its finish lines with what isReady, isShowing and shown()
// answer. A service has to be initialized and then run past its load delay before an ad can go up.
// Tests that need other settings or a clean history build their own service instead of using the
// fixture's.
constexpr double kFrame = 1.0 / 60.0;

struct Recorder : platform::ads::AdsListener {
    std::vector<std::string> log;
    std::function<void()> onFinish;
    void onAdsReady(const std::string& p) override { log.push_back("ready " + p); }
    void onAdsDidError(const std::string&) override { log.push_back("error"); }
    void onAdsDidStart(const std::string& p) override { log.push_back("start " + p); }
    void onAdsDidFinish(const std::string& p, ShowResult r) override {
        log.push_back("finish " + p + " " + platform::ads::toString(r));
        // Called after the line is logged, so a hook that removes this listener still leaves the
        // current finish on record.
        if (onFinish) onFinish();
    }
    std::vector<std::string> finishes() const {
        std::vector<std::string> out;
        // Keeps only lines that begin with "finish", so ready and start reports do not disturb the
        // comparisons.
        for (const auto& l : log)
            if (l.rfind("finish", 0) == 0) out.push_back(l);
        return out;
    }
};

// The tests rely on how these values relate: a run of 0.6 s passes the load delay, and the close
// wait of 1 s lies between the 0.5 s and 1.5 s watching times used below.
TestAdsSettings quickSettings(bool fill = true) {
    TestAdsSettings s;
    s.fill = fill;
    s.loadDelay = 0.5;
    s.interstitialLength = 3;
    s.rewardedLength = 6;
    s.closeDelay = 1;
    return s;
}

void run(TestAdsService& ads, double seconds) {
    // The small tolerance keeps rounding in the summed time from adding a frame: 0.5 s is meant to
    // be 30 updates, even if 30 steps add up to slightly less. Zero seconds runs no update at all.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) ads.update(kFrame);
}

class TestAdsServiceTest : public ::testing::Test {
protected:
    TestAdsServiceTest() { ads.addListener(&listener); }
    void initAndLoad() {
        ads.initialize("1234567", false);
        run(ads, 0.6);
    }
    TestAdsService ads{quickSettings()};
    Recorder listener;
};

TEST_F(TestAdsServiceTest, PlacementsLoadAfterTheDelayOnlyOnceInitialised) {
    // Time before initialize does not count towards the load delay, however long it is.
    run(ads, 2);
    EXPECT_FALSE(ads.isReady());
    ads.show(platform::ads::kRewardedPlacement);
    ads.update(kFrame);
    // A show that cannot be served is still answered, with a failed finish, so a caller waiting
    // for the result is not left hanging.
    EXPECT_EQ(listener.finishes(), std::vector<std::string>{"finish rewardedVideo failed"});
    EXPECT_FALSE(ads.isShowing());

    ads.initialize("1234567", false);
    // 24 frames end at 0.4 s, before the 0.5 s delay; the next 12 reach 0.6 s.
    run(ads, 0.4);
    EXPECT_FALSE(ads.isReady(""));
    run(ads, 0.2);
    EXPECT_TRUE(ads.isReady(""));
    EXPECT_TRUE(ads.isReady("video"));
    EXPECT_TRUE(ads.isReady("rewardedVideo"));
    EXPECT_TRUE(ads.isReady("Banner"));
    EXPECT_FALSE(ads.isReady("somethingElse"));
}

TEST_F(TestAdsServiceTest, WithoutFillNothingIsReadyUntilFillIsTurnedOn) {
    ads.setFill(false);
    initAndLoad();
    run(ads, 5);
    EXPECT_FALSE(ads.isReady());
    // Loading time has already passed, so turning fill on makes placements ready at once, with no
    // update in between. Turning it off takes readiness away just as directly.
    ads.setFill(true);
    EXPECT_TRUE(ads.isReady());
    EXPECT_TRUE(ads.isReady("rewardedVideo"));
    ads.setFill(false);
    EXPECT_FALSE(ads.isReady("rewardedVideo"));
}

TEST_F(TestAdsServiceTest, RewardedVideoWatchedToItsEndIsFinishedOnce) {
    initAndLoad();
    ads.show("rewardedVideo");
    EXPECT_TRUE(ads.isShowing());
    EXPECT_FALSE(ads.isReady("rewardedVideo"));
    // 5.9 s and then 0.2 s straddle the rewarded length of 6 s, so the finish must fall in the
    // second run.
    run(ads, 5.9);
    EXPECT_TRUE(listener.finishes().empty());
    run(ads, 0.2);
    EXPECT_FALSE(ads.isShowing());
    EXPECT_EQ(listener.finishes(), std::vector<std::string>{"finish rewardedVideo finished"});
    run(ads, 10);
    EXPECT_EQ(listener.finishes().size(), 1u);
    EXPECT_EQ(ads.shown(), std::vector<std::string>{"rewardedVideo"});
    EXPECT_TRUE(ads.isReady("rewardedVideo")); // the next one has loaded meanwhile
}

TEST_F(TestAdsServiceTest, ClosingEndsTheAdAsThePlayerWould) {
    const platform::Rect close = TestAdsService::closeRect(540, 960);
    const float cx = close.x + close.width / 2, cy = close.y + close.height / 2;
    struct Case {
        const char* name;
        const char* placement;
        double watchFor;
        bool viaScript;
        const char* expected; // "" : still on screen
    };
    // A click on an interstitial counts only after the 1 s close wait: at 0.5 s the ad stays, at
    // 1.5 s it is skipped. closeAd ignores that wait, even at 0 s. The empty placement is reported
    // as "video".
    const Case cases[] = {
        {"rewarded closed early", "rewardedVideo", 1.0, false, "finish rewardedVideo skipped"},
        {"rewarded closed by a script", "rewardedVideo", 0.1, true, "finish rewardedVideo skipped"},
        {"interstitial before its close wait", "video", 0.5, false, ""},
        {"interstitial after its close wait", "video", 1.5, false, "finish video skipped"},
        {"interstitial closed by a script at once", "", 0.0, true, "finish video skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new service for each case, so no ad or report carries over from the case before.
        TestAdsService service(quickSettings());
        Recorder rec;
        service.addListener(&rec);
        service.initialize("1", false);
        run(service, 0.6);
        service.show(c.placement);
        run(service, c.watchFor);
        if (c.viaScript) {
            service.closeAd();
        } else {
            EXPECT_TRUE(service.click(cx, cy)); // a click always goes to the ad while it is up
        }
        service.update(kFrame);
        if (*c.expected == '\0') {
            EXPECT_TRUE(service.isShowing());
            EXPECT_TRUE(rec.finishes().empty());
        } else {
            EXPECT_FALSE(service.isShowing());
            EXPECT_EQ(rec.finishes(), std::vector<std::string>{c.expected});
        }
    }
}

TEST_F(TestAdsServiceTest, ClicksAwayFromTheCloseControlChangeNothing) {
    initAndLoad();
    ads.show("rewardedVideo");
    run(ads, 1);
    EXPECT_TRUE(ads.click(270, 600));
    ads.update(kFrame);
    EXPECT_TRUE(ads.isShowing());
    ads.closeAd();
    // closeAd takes effect at once: no update runs between it and this click.
    EXPECT_FALSE(ads.click(270, 600)); // nothing on screen: the game gets the click
}

TEST_F(TestAdsServiceTest, ShowingWhileAnAdIsUpFailsTheSecondOnly) {
    initAndLoad();
    ads.show("video");
    ads.show("rewardedVideo");
    ads.update(kFrame);
    EXPECT_EQ(listener.finishes(), std::vector<std::string>{"finish rewardedVideo failed"});
    EXPECT_TRUE(ads.isShowing());
    // With the update above this passes the interstitial's 3 s, so the refused request has neither
    // stopped nor restarted the first ad.
    run(ads, 3);
    EXPECT_EQ(listener.finishes().back(), "finish video finished");
    EXPECT_EQ(ads.shown(), std::vector<std::string>{"video"});
}

TEST_F(TestAdsServiceTest, EveryListenerIsToldAndRemovedOnesAreForgotten) {
    Recorder second, third;
    ads.addListener(&second);
    ads.addListener(&second); // once only
    ads.addListener(&third);
    // The first listener takes itself and the third one out while it is told.
    listener.onFinish = [&] {
        // The service must cope with its listener list changing while it reports. The second
        // listener, registered between the two removed ones, is still told; the third, not yet
        // reached, must not be.
        ads.removeListener(&listener);
        ads.removeListener(&third);
    };
    initAndLoad();
    ads.show("video");
    run(ads, 3.1);
    EXPECT_EQ(listener.finishes().size(), 1u);
    EXPECT_EQ(second.finishes(), std::vector<std::string>{"finish video finished"});
    EXPECT_TRUE(third.finishes().empty());

    // Long enough for the next interstitial to load after the 0.5 s delay.
    run(ads, 1);
    ads.show("video");
    run(ads, 3.1);
    EXPECT_EQ(listener.finishes().size(), 1u);
    EXPECT_EQ(second.finishes().size(), 2u);
}

TEST_F(TestAdsServiceTest, TheAdOnScreenIsDrawnWithItsCountdown) {
    initAndLoad();
    platform::DrawList list;
    list.screenWidth = 540;
    list.screenHeight = 960;
    ads.paint(list);
    EXPECT_TRUE(list.overlays.empty());

    ads.show("rewardedVideo");
    run(ads, 2);
    ads.paint(list);
    ASSERT_EQ(list.overlays.size(), 1u);
    EXPECT_EQ(list.overlays[0].name, "ad");
    bool countdown = false;
    for (const auto& item : list.overlays[0].items) {
        // The countdown shows what is left: 6 s of length minus 2 s watched gives 4.
        if (const auto* t = std::get_if<platform::ScreenText>(&item)) countdown |= t->text == "Reward in 4 s";
    }
    EXPECT_TRUE(countdown);
}

// Interstitials are paced by the gap and the remote frequency; rewarded videos never are.
TEST(TestAdsPacingTest, InterstitialsKeepTheGapAndTheFrequencyRewardedVideosDoNot) {
    struct Case {
        const char* what;
        double gap;
        int frequency;
        std::vector<double> requestsAt; ///< session seconds of each interstitial request
        std::vector<bool> shows;
    };
    // In the last case, 21 is the first counted request and 30 the second, which shows. 45 comes
    // only 15 s later, so the gap refuses it without counting it; 70 is then the first again and
    // 80 shows.
    const Case cases[] = {
        {"no pacing: every request", 0, 0, {1, 10, 20}, {true, true, true}},
        {"none in the first gap, then one per gap", 30, 0, {5, 31, 45, 62}, {false, true, false, true}},
        {"frequency 3: every third request", 0, 3, {1, 10, 20, 30, 40, 50}, {false, false, true, false, false, true}},
        {"frequency 1 is every request", 0, 1, {1, 10}, {true, true}},
        {"gap and frequency together", 20, 2, {21, 30, 45, 70, 80}, {false, true, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestAdsSettings s = quickSettings();
        s.interstitialGap = c.gap;
        TestAdsService ads(s);
        Recorder listener;
        ads.addListener(&listener);
        const int frequency = c.frequency;
        ads.setFrequencySource([frequency] { return frequency; });
        ads.initialize("1234567", false);
        double now = 0;
        for (std::size_t i = 0; i < c.requestsAt.size(); ++i) {
            // now holds the seconds since initialize, including the 0.6 s reload after each
            // request. After a request at 1 it is 1.6, so the run to 10 lasts 8.4 s.
            run(ads, c.requestsAt[i] - now);
            now = c.requestsAt[i];
            // The facade asks for readiness first and shows only when the service says ready.
            const std::size_t before = ads.shown().size();
            // A refused request never reaches show, so it is the isReady call that advances the
            // frequency count; an extra call here would shift the results.
            if (ads.isReady()) ads.show();
            EXPECT_EQ(ads.shown().size() > before, c.shows[i]) << "request " << i;
            if (ads.isShowing()) ads.closeAd();
            run(ads, 0.6);
            now += 0.6;
        }
        // Rewarded videos are served whatever the pacing.
        EXPECT_TRUE(ads.isReady("rewardedVideo"));
    }
}

TEST(TestAdsSettingsTest, FillDefaultsByWindowAndFollowsTheEnvironment) {
    ::unsetenv("FS_ADS_FILL");
    ::unsetenv("FS_ADS_LOAD_DELAY");
    // The variables are cleared first, because values from the surrounding shell would override
    // the defaults under test.
    EXPECT_TRUE(TestAdsSettings::fromEnvironment(true).fill);
    EXPECT_FALSE(TestAdsSettings::fromEnvironment(false).fill);
    ::setenv("FS_ADS_FILL", "1", 1);
    ::setenv("FS_ADS_LOAD_DELAY", "0.25", 1);
    EXPECT_TRUE(TestAdsSettings::fromEnvironment(false).fill);
    EXPECT_DOUBLE_EQ(TestAdsSettings::fromEnvironment(false).loadDelay, 0.25);
    ::setenv("FS_ADS_FILL", "maybe", 1);
    ::setenv("FS_ADS_LOAD_DELAY", "-3", 1);
    // Unusable values fall back to the defaults instead of being clamped: "maybe" gives the
    // headless default, and -3 gives the built-in delay, not 0.
    EXPECT_FALSE(TestAdsSettings::fromEnvironment(false).fill);
    EXPECT_DOUBLE_EQ(TestAdsSettings::fromEnvironment(false).loadDelay, TestAdsSettings{}.loadDelay);
    ::unsetenv("FS_ADS_FILL");
    ::unsetenv("FS_ADS_LOAD_DELAY");
    // The interstitial gap: a minute in a window, none headless, or the environment's.
    ::unsetenv("FS_ADS_INTERSTITIAL_GAP");
    EXPECT_DOUBLE_EQ(TestAdsSettings::fromEnvironment(true).interstitialGap, 60);
    EXPECT_DOUBLE_EQ(TestAdsSettings::fromEnvironment(false).interstitialGap, 0);
    ::setenv("FS_ADS_INTERSTITIAL_GAP", "15", 1);
    EXPECT_DOUBLE_EQ(TestAdsSettings::fromEnvironment(true).interstitialGap, 15);
    ::unsetenv("FS_ADS_INTERSTITIAL_GAP");
}

} // namespace
