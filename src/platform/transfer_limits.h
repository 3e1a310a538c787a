#pragma once
// How long a download may take and how big it may grow, per kind of download.
// A response that breaks a limit ends as an error like any other, so a hanging
// or oversized reply can never hold a feature (or a frame) hostage.
#include <chrono>
#include <cstddef>

namespace platform::net {

struct TransferLimits {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000}; ///< from the start of the request to its last byte
    std::size_t maxBytes = 256 * 1024;              ///< of the response body

    /// Small JSON documents (the ad settings, the house-ads list): 256 KiB in 30 s.
    static TransferLimits json() { return {}; }
    /// Pictures: 8 MiB in 60 s.
    static TransferLimits image() { return {std::chrono::milliseconds{10'000}, std::chrono::milliseconds{60'000}, 8u << 20}; }
    /// The connectivity probe: any page up to 1 MiB, answered within 10 s.
    static TransferLimits probe() { return {std::chrono::milliseconds{5'000}, std::chrono::milliseconds{10'000}, 1u << 20}; }
};

} // namespace platform::net
