#pragma once
// LocalReviewService: our stand-in for the store's review flow. In a window it
// shows an in-game rating prompt, but like a store it decides whether to: no
// more than three prompts in 365 days, and never twice in one session. The
// moments of past prompts are kept in a small file in the data folder.
// Headless (interactive false) it shows nothing and only counts requests, as a
// store's test double does.
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/draw_list.h"
#include "platform/review_service.h"

namespace platform::review {

class LocalReviewService final : public ReviewService {
public:
    static constexpr int kMaxPromptsPerYear = 3;

    /// historyFile: where past prompts are kept (may not exist yet).
    LocalReviewService(std::filesystem::path historyFile, std::shared_ptr<const WallClock> clock, bool interactive);

    std::shared_ptr<RequestOperation> requestReviewFlow() override;
    std::shared_ptr<LaunchOperation> launchReviewFlow(const ReviewInfo& info) override;

    /// Completes the operations that are due (call once a frame).
    void update();
    /// The same; the prompt keeps no time of its own.
    void update(double) override { update(); }
    /// A click (draw-list coordinates); true when the prompt took it.
    bool click(float x, float y) override;
    /// Closes the prompt without a rating.
    void dismiss();
    bool isShowing() const override { return showing_.has_value(); }
    void paint(DrawList& list) override;

    /// Review requests asked for so far.
    int requests() const { return requests_; }
    /// Prompts shown in this session.
    int promptsShown() const { return promptsThisSession_; }
    /// The stars the player gave in the last prompt (0: none).
    int lastRating() const { return lastRating_; }

    /// Layout of the prompt on a screen of this size (draw-list coordinates).
    static Rect starRect(int star, float screenWidth, float screenHeight); // star 1..5
    static Rect notNowRect(float screenWidth, float screenHeight);

private:
    bool mayPrompt() const;
    void recordPrompt();
    std::vector<SystemTime> loadHistory() const;

    std::filesystem::path historyFile_;
    std::shared_ptr<const WallClock> clock_;
    bool interactive_;
    int requests_ = 0;
    int promptsThisSession_ = 0;
    int lastRating_ = 0;
    std::uint64_t nextInfo_ = 1;
    std::vector<std::uint64_t> unusedInfos_;
    std::vector<std::shared_ptr<RequestOperation>> pendingRequests_;
    std::vector<std::shared_ptr<LaunchOperation>> pendingLaunches_;
    struct Showing {
        std::shared_ptr<LaunchOperation> launch;
    };
    std::optional<Showing> showing_;
    float screenWidth_ = 540, screenHeight_ = 960;
};

} // namespace platform::review
