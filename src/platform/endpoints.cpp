/*
 * Fills a set of addresses in two passes, fixed values first and environment variables on top, so
 * a field that no variable touches keeps its built-in value.
 */
#include "platform/endpoints.h"

#include <cstdlib>

namespace platform::net {
namespace {

void override(std::string& value, const char* variable) {
    const char* v = std::getenv(variable);
    // A variable set to nothing counts as unset; other text is copied as it stands, without a
    // check that it is a URL.
    if (v != nullptr && *v != '\0') value = v;
}

} // namespace

Endpoints Endpoints::defaults() {
    Endpoints e;
    // The game's own file host; a deployment sets the real addresses through the environment.
    e.adSettings = "https://downloads.fortune-stride.example/ads/settings.json";
    e.houseAds = "https://downloads.fortune-stride.example/ads/house-ads.json";
    e.houseAds2 = "https://downloads.fortune-stride.example/ads/house-ads-2.json";
    e.connectivity = "https://www.gstatic.com/generate_204";
    return e;
}

Endpoints Endpoints::fromEnvironment() {
    Endpoints e = defaults();
    override(e.adSettings, "FS_AD_SETTINGS_URL");
    override(e.houseAds, "FS_HOUSE_ADS_URL");
    override(e.houseAds2, "FS_HOUSE_ADS_URL_2");
    override(e.connectivity, "FS_CONNECTIVITY_URL");
    return e;
}

} // namespace platform::net
