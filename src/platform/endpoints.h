#pragma once
// The remote addresses the game talks to, kept in one place. Each has a
// built-in default and can be overridden by an environment variable, so that a
// deployment can point the game at its own hosts and tests at 127.0.0.1.
#include <string>

namespace platform::net {

struct Endpoints {
    /// The remote ad settings file (a small JSON document). FS_AD_SETTINGS_URL.
    std::string adSettings;
    /// The house-ads list of promoted games (JSON). FS_HOUSE_ADS_URL.
    std::string houseAds;
    /// The second house-ads list, read by screens set to it. FS_HOUSE_ADS_URL_2.
    std::string houseAds2;
    /// Any reliably reachable page; its contents are ignored. FS_CONNECTIVITY_URL.
    std::string connectivity;

    /// The built-in addresses.
    static Endpoints defaults();
    /// The built-in addresses, each replaced by its environment variable when that is set and not empty.
    static Endpoints fromEnvironment();
};

} // namespace platform::net
