/*
 * Turns a show result into fixed lower-case text; a value outside the enum reads as "failed".
 */
#include "platform/ads_service.h"

namespace platform::ads {

const char* toString(ShowResult result) {
    switch (result) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
    }
    return "failed";
}

} // namespace platform::ads
