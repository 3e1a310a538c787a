#pragma once
// The services module: HTTP, the test-ads service, the review stand-in and
// local analytics, handed to the engine as its ServicesSystem. It adds the
// script steps {"ads": {"fill": true|false}} (ad availability on or off at
// once) and {"ad": "close"} (closes the ad on screen, as the player's close
// would), and the dump sections "ads", "houseAds", "analytics" and "reviews".
// Store pages open on the desktop in a window; headless runs only record them.
//
// Environment: FS_AD_SETTINGS_URL, FS_HOUSE_ADS_URL, FS_HOUSE_ADS_URL_2, FS_CONNECTIVITY_URL (the
// remote addresses), FS_ADS_FILL, FS_ADS_LOAD_DELAY, FS_ADS_INTERSTITIAL_SECONDS,
// FS_ADS_REWARDED_SECONDS, FS_ADS_CLOSE_DELAY (the test ads), and
// FS_ANALYTICS_STATUS (forces the analytics start-up check's result).

namespace app {

class App;

/// Needs the data folder (the store module sets it).
void installServices(App& app);

} // namespace app
