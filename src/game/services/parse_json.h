#pragma once
// The remote ad settings as the JSON reader fills them: members named exactly
// as the fields; a missing member keeps 0.
#include <cstdint>

namespace CoustomAdsScriptsByQZ {

struct parseJSON {
    std::int32_t frequency = 0;         ///< interstitial frequency for ordinary builds
    std::int32_t reviewAdfrequency = 0; ///< interstitial frequency for the build under review
    std::int32_t isInReview = 0;        ///< 1: a build is under app-store review
    float reviewVersion = 0;            ///< the version of the build under review
};

} // namespace CoustomAdsScriptsByQZ
