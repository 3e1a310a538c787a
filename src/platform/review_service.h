#pragma once
// The app store's in-app review flow, behind an interface. As with a store,
// the game asks for a review in two steps: request the review information,
// then launch the flow with it. Both complete later (poll isDone()), and the
// service alone decides whether a prompt is actually shown; the game is never
// told. A prompt the service shows covers the screen.
#include <cstdint>
#include <memory>

#include "platform/screen_cover.h"

namespace platform::review {

enum class ReviewErrorCode { NoError, ServiceUnavailable, InvalidRequest, InternalError };

/// The code's name as logs show it ("NoError", "InvalidRequest"...).
const char* toString(ReviewErrorCode code);

/// What a launch needs: handed out by a completed request, good for one launch.
struct ReviewInfo {
    std::uint64_t id = 0;
};

/// One step of the flow, completed by the service in a later frame.
template <class Result> class ReviewOperation {
public:
    bool isDone() const { return done_; }
    ReviewErrorCode error() const { return error_; }
    const Result& result() const { return result_; }

    void complete(ReviewErrorCode error, Result result = {}) {
        error_ = error;
        result_ = std::move(result);
        done_ = true;
    }

private:
    bool done_ = false;
    ReviewErrorCode error_ = ReviewErrorCode::NoError;
    Result result_{};
};

struct Nothing {};
using RequestOperation = ReviewOperation<ReviewInfo>;
using LaunchOperation = ReviewOperation<Nothing>;

class ReviewService : public ScreenCover {
public:
    virtual ~ReviewService() = default;
    virtual std::shared_ptr<RequestOperation> requestReviewFlow() = 0;
    virtual std::shared_ptr<LaunchOperation> launchReviewFlow(const ReviewInfo& info) = 0;
};

} // namespace platform::review
