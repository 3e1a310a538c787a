// Built into every test program: before any test runs, the remote addresses
// point at a closed local port, so no test reaches past this machine and a
// refused connection ends at once. A test that serves its own address sets it
// over these; the environment the tests are started with wins over both.
#include <cstdlib>

namespace {

struct OfflineEnvironment {
    OfflineEnvironment() {
        const char* addresses[][2] = {
            {"FS_AD_SETTINGS_URL", "http://127.0.0.1:9/settings.json"},
            {"FS_HOUSE_ADS_URL", "http://127.0.0.1:9/house-ads.json"},
            {"FS_HOUSE_ADS_URL_2", "http://127.0.0.1:9/house-ads-2.json"},
            {"FS_CONNECTIVITY_URL", "http://127.0.0.1:9/"},
        };
        for (const auto& a : addresses) setenv(a[0], a[1], 0);
    }
} const offline;

} // namespace
