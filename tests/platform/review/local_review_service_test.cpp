// The review stand-in: the two-step flow, the prompt in a window, and the caps
// a store applies (three prompts a year, one a session).
#include "platform/review/local_review_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using platform::review::LocalReviewService;
using platform::review::ReviewErrorCode;

namespace {

class LocalReviewServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fs-review-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        clock->freeze(true);
    }
    void TearDown() override { fs::remove_all(dir); }

    // One request and launch, as the game's review routine makes them; true when a prompt came up.
    bool askOnce(LocalReviewService& s) {
        auto request = s.requestReviewFlow();
        EXPECT_FALSE(request->isDone());
        s.update();
        EXPECT_TRUE(request->isDone());
        EXPECT_EQ(request->error(), ReviewErrorCode::NoError);
        auto launch = s.launchReviewFlow(request->result());
        const bool shown = s.isShowing();
        if (shown) {
            s.update();
            EXPECT_FALSE(launch->isDone()); // waits for the player
            s.dismiss();
        } else {
            s.update();
        }
        EXPECT_TRUE(launch->isDone());
        EXPECT_EQ(launch->error(), ReviewErrorCode::NoError);
        return shown;
    }

    fs::path dir;
    std::shared_ptr<platform::AdjustableClock> clock = std::make_shared<platform::AdjustableClock>();
    fs::path history() const { return dir / "review-prompts.txt"; }
};

TEST_F(LocalReviewServiceTest, HeadlessCountsRequestsAndShowsNothing) {
    LocalReviewService s(history(), clock, false);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(askOnce(s));
    EXPECT_EQ(s.requests(), 5);
    EXPECT_FALSE(fs::exists(history()));
}

TEST_F(LocalReviewServiceTest, PromptsAtMostOncePerSessionAndThreeTimesAYear) {
    const int sessionsShown[] = {1, 1, 1, 0, 0};
    for (int session = 0; session < 5; ++session) {
        SCOPED_TRACE(session);
        LocalReviewService s(history(), clock, true);
        int shown = 0;
        for (int i = 0; i < 3; ++i) shown += askOnce(s) ? 1 : 0;
        EXPECT_EQ(shown, sessionsShown[session]);
        EXPECT_EQ(s.requests(), 3);
        clock->shift(std::chrono::hours(24 * 30));
    }
    // A year after the first prompt, one of the three falls out of the window.
    clock->shift(std::chrono::hours(24 * 250));
    LocalReviewService later(history(), clock, true);
    EXPECT_TRUE(askOnce(later));
}

TEST_F(LocalReviewServiceTest, ALaunchNeedsAFreshRequest) {
    LocalReviewService s(history(), clock, false);
    auto never = s.launchReviewFlow({42});
    EXPECT_TRUE(never->isDone());
    EXPECT_EQ(never->error(), ReviewErrorCode::InvalidRequest);

    auto request = s.requestReviewFlow();
    s.update();
    auto first = s.launchReviewFlow(request->result());
    auto again = s.launchReviewFlow(request->result());
    s.update();
    EXPECT_EQ(first->error(), ReviewErrorCode::NoError);
    EXPECT_EQ(again->error(), ReviewErrorCode::InvalidRequest);
}

TEST_F(LocalReviewServiceTest, AStarClosesThePromptAndOtherClicksStayOnIt) {
    LocalReviewService s(history(), clock, true);
    auto request = s.requestReviewFlow();
    s.update();
    auto launch = s.launchReviewFlow(request->result());
    ASSERT_TRUE(s.isShowing());

    platform::DrawList list;
    list.screenWidth = 540;
    list.screenHeight = 960;
    s.paint(list);
    ASSERT_EQ(list.overlays.size(), 1u);
    EXPECT_EQ(list.overlays[0].name, "review");

    EXPECT_TRUE(s.click(5, 5)); // outside the panel: the prompt keeps the click
    EXPECT_TRUE(s.isShowing());
    const platform::Rect star = LocalReviewService::starRect(4, 540, 960);
    EXPECT_TRUE(s.click(star.x + star.width / 2, star.y + star.height / 2));
    EXPECT_FALSE(s.isShowing());
    EXPECT_TRUE(launch->isDone());
    EXPECT_EQ(s.lastRating(), 4);
}

TEST_F(LocalReviewServiceTest, ADamagedHistoryFileIsReadAroundItsBadLines) {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(clock->now().time_since_epoch()).count();
    std::ofstream(history()) << now - 10 << "\ngarbage\n" << now - 20 << "\n\n12x\n" << now - 30 << "\n";
    LocalReviewService s(history(), clock, true);
    EXPECT_FALSE(askOnce(s)); // three readable recent prompts: capped
}

TEST_F(LocalReviewServiceTest, AMomentBeyondTheClocksRangeIsADamagedLine) {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(clock->now().time_since_epoch()).count();
    // Year 2713 is past what the clock can hold: read as a moment it would wrap round to some other one.
    std::ofstream(history()) << now - 10 << "\n" << now - 20 << "\n23446744074\n-23446744074\n";
    LocalReviewService s(history(), clock, true);
    EXPECT_TRUE(askOnce(s)); // two readable recent prompts: one more is allowed
}

} // namespace
