// The house-ads list reader (the downloaded list of promoted games): any text is
// read into a list or refused with an error, and a read list holds what it says.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/services/house_ads.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    houseAds::parseJSON list;
    std::string error;
    const bool read = houseAds::read(text, list, error);
    if (!read && error.empty()) __builtin_trap(); // a refusal always says why
    if (read && !error.empty()) __builtin_trap(); // and a list that was read carries no error
    return 0;
}
