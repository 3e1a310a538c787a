/*
 * Turns a review result code into constant text through a switch.
 */
#include "platform/review_service.h"

namespace platform::review {

const char* toString(ReviewErrorCode code) {
    switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::ServiceUnavailable: return "ServiceUnavailable";
    case ReviewErrorCode::InvalidRequest: return "InvalidRequest";
    case ReviewErrorCode::InternalError: return "InternalError";
    }
    // Reached only by a value that matches none of the enumerators above.
    return "InternalError";
}

} // namespace platform::review
