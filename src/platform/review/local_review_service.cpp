/*
 * Runs a rating prompt as a two-step exchange spread over frames. A request is queued and update()
 * completes it with a fresh single-use id; a launch spends that id and either puts the prompt up
 * or joins a queue for the next update(). A prompt's launch stays open until a star, the lower
 * button or dismiss() ends it. The history file is read when a prompt is considered and rewritten
 * when one is shown. paint() also records the screen size that click() tests against.
 */
#include "platform/review/local_review_service.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/log.h"

namespace platform::review {
namespace {

constexpr auto kYear = std::chrono::hours(24 * 365);
// The moments, in whole seconds, that the clock can hold.
constexpr long long kFirstSecond =
    std::chrono::duration_cast<std::chrono::seconds>(SystemTime::min().time_since_epoch()).count();
// The casts round toward zero, so both bounds convert back into the clock's range without
// overflow.
constexpr long long kLastSecond =
    std::chrono::duration_cast<std::chrono::seconds>(SystemTime::max().time_since_epoch()).count();

bool inside(const Rect& r, float x, float y) {
    return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
}

} // namespace

LocalReviewService::LocalReviewService(std::filesystem::path historyFile, std::shared_ptr<const WallClock> clock,
                                       bool interactive)
    : historyFile_(std::move(historyFile)), clock_(std::move(clock)), interactive_(interactive) {}

std::shared_ptr<RequestOperation> LocalReviewService::requestReviewFlow() {
    ++requests_;
    auto op = std::make_shared<RequestOperation>();
    pendingRequests_.push_back(op);
    return op;
}

std::shared_ptr<LaunchOperation> LocalReviewService::launchReviewFlow(const ReviewInfo& info) {
    auto op = std::make_shared<LaunchOperation>();
    // Ids start at 1, so a default ReviewInfo, whose id is 0, never matches; neither does one
    // already launched.
    auto it = std::find(unusedInfos_.begin(), unusedInfos_.end(), info.id);
    if (it == unusedInfos_.end()) {
        op->complete(ReviewErrorCode::InvalidRequest);
        return op;
    }
    // Spent before the decision below, so a launch that shows nothing uses up its id too.
    unusedInfos_.erase(it);
    // mayPrompt() reads the history file, so the cheap tests come first.
    if (interactive_ && !showing_ && mayPrompt()) {
        showing_ = Showing{op};
        recordPrompt();
    } else {
        pendingLaunches_.push_back(op); // not shown: done at the next frame, like a store that declines
    }
    return op;
}

void LocalReviewService::update() {
    for (auto& op : pendingRequests_) {
        const ReviewInfo info{nextInfo_++};
        unusedInfos_.push_back(info.id);
        op->complete(ReviewErrorCode::NoError, info);
    }
    pendingRequests_.clear();
    for (auto& op : pendingLaunches_) op->complete(ReviewErrorCode::NoError);
    pendingLaunches_.clear();
}

bool LocalReviewService::click(float x, float y) {
    if (!showing_) return false;
    for (int star = 1; star <= 5; ++star) {
        // Tested against the size of the last painted frame, through the same layout function
        // paint() uses.
        if (inside(starRect(star, screenWidth_, screenHeight_), x, y)) {
            lastRating_ = star;
            log::info("review: the player gave ", star, " stars");
            dismiss();
            return true;
        }
    }
    // A click anywhere else leaves the prompt open but is still taken.
    if (inside(notNowRect(screenWidth_, screenHeight_), x, y)) dismiss();
    return true; // the prompt is modal
}

void LocalReviewService::dismiss() {
    if (!showing_) return;
    // Kept alive past the reset, which drops the prompt's own pointer. The result is the same
    // NoError as for a launch that showed nothing.
    auto op = showing_->launch;
    showing_.reset();
    op->complete(ReviewErrorCode::NoError);
}

bool LocalReviewService::mayPrompt() const {
    if (promptsThisSession_ > 0) return false;
    const SystemTime now = clock_->now();
    const auto history = loadHistory();
    // With prompts 10, 100 and 364 days old the count is 3 and the answer is no; a day later the
    // oldest is exactly 365 days old and no longer counts, so 2 < 3 allows one.
    const auto recent = std::count_if(history.begin(), history.end(), [&](SystemTime t) { return t > now - kYear; });
    return recent < kMaxPromptsPerYear;
}

std::vector<SystemTime> LocalReviewService::loadHistory() const {
    std::vector<SystemTime> out;
    std::ifstream in(historyFile_);
    std::string line;
    while (std::getline(in, line)) {
        try {
            std::size_t used = 0;
            // The whole line must be the number: "12x" stops at used 2 of 3 and is skipped, and an
            // empty line throws.
            const long long secs = std::stoll(line, &used);
            // A moment the clock cannot hold would overflow on the way in: damaged too.
            if (used == line.size() && secs >= kFirstSecond && secs <= kLastSecond)
                out.push_back(SystemTime{} + std::chrono::seconds(secs));
        } catch (const std::exception&) {
            // a damaged line is skipped: at worst one prompt too many
        }
    }
    return out;
}

void LocalReviewService::recordPrompt() {
    // Raised before the file work, so the session limit holds even when storing fails.
    ++promptsThisSession_;
    const SystemTime now = clock_->now();
    std::vector<SystemTime> history = loadHistory();
    history.push_back(now);
    // Only the last year matters; older moments are dropped.
    std::erase_if(history, [&](SystemTime t) { return t <= now - kYear; });
    const std::filesystem::path temp = historyFile_.string() + ".tmp";
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(temp, std::ios::trunc);
        for (SystemTime t : history)
            out << std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count() << "\n";
        if (!out) {
            log::warn("review: cannot write ", temp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, historyFile_, ec);
    if (ec) log::warn("review: cannot store ", historyFile_.string(), ": ", ec.message());
}

Rect LocalReviewService::starRect(int star, float w, float h) {
    // On a screen 540 wide the side is 56, the row 320 and x0 110, so star 3 starts at 110 + 2 *
    // 66 = 242. Below a width of 400 the stars shrink: at 300 the side is 40 and the row 240, 80%
    // of the width.
    const float side = std::min(56.0f, (w * 0.8f - 40.0f) / 5.0f);
    const float gap = 10.0f;
    const float rowWidth = side * 5 + gap * 4;
    const float x0 = (w - rowWidth) * 0.5f;
    return {x0 + static_cast<float>(star - 1) * (side + gap), h * 0.5f - side * 0.5f, side, side};
}

Rect LocalReviewService::notNowRect(float w, float h) {
    const float bw = std::min(220.0f, w * 0.5f);
    return {(w - bw) * 0.5f, h * 0.5f + 60.0f, bw, 52.0f};
}

void LocalReviewService::paint(DrawList& list) {
    // Recorded even when no prompt is up, so clicks match the latest frame; a list without a size
    // keeps the last one.
    if (list.screenWidth > 0 && list.screenHeight > 0) {
        screenWidth_ = static_cast<float>(list.screenWidth);
        screenHeight_ = static_cast<float>(list.screenHeight);
    }
    if (!showing_) return;
    const float w = screenWidth_, h = screenHeight_;
    Overlay o;
    o.name = "review";
    o.backdrop = {0, 0, 0, 0.55f};

    ScreenImage panel;
    const float pw = std::min(w * 0.86f, 460.0f);
    panel.rect = {(w - pw) * 0.5f, h * 0.5f - 150.0f, pw, 290.0f};
    panel.color = {0.97f, 0.97f, 0.98f, 1};
    panel.sprite.shape = SpriteShape::RoundedRect;
    // Later items are drawn over earlier ones, so the panel goes in first.
    o.items.emplace_back(panel);

    ScreenText title;
    title.text = "Enjoying Fortune Stride?";
    title.rect = {panel.rect.x + 16, panel.rect.y + 20, pw - 32, 40};
    title.fontSize = 28;
    title.bold = true;
    title.color = {0.1f, 0.1f, 0.14f, 1};
    o.items.emplace_back(title);

    ScreenText hint;
    hint.text = "Tap a star to rate it.";
    hint.rect = {panel.rect.x + 16, panel.rect.y + 66, pw - 32, 30};
    hint.fontSize = 20;
    hint.color = {0.35f, 0.36f, 0.4f, 1};
    o.items.emplace_back(hint);

    for (int star = 1; star <= 5; ++star) {
        ScreenImage s;
        s.rect = starRect(star, w, h);
        s.sprite.shape = SpriteShape::Star;
        s.color = {0.98f, 0.74f, 0.15f, 1};
        s.look = ButtonLook::Normal;
        o.items.emplace_back(s);
    }

    ScreenImage button;
    button.rect = notNowRect(w, h);
    button.sprite.shape = SpriteShape::RoundedRect;
    button.color = {0.86f, 0.87f, 0.9f, 1};
    button.look = ButtonLook::Normal;
    o.items.emplace_back(button);
    ScreenText label;
    label.text = "Not now";
    label.rect = button.rect;
    label.fontSize = 22;
    label.color = {0.15f, 0.16f, 0.2f, 1};
    o.items.emplace_back(label);

    list.overlays.push_back(std::move(o));
}

} // namespace platform::review
