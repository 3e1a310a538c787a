// The remote ad settings reader (Data.Brastle as downloaded): any text is read
// into a record or refused with an error, and a version compares with any value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/services/file_downloader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CoustomAdsScriptsByQZ::parseJSON record;
    std::string error;
    const bool read = CoustomAdsScriptsByQZ::FileDownloader::read(text, record, error);
    if (!read && error.empty()) __builtin_trap(); // a refusal always says why
    CoustomAdsScriptsByQZ::FileDownloader::versionEquals(text, record.reviewVersion);
    return 0;
}
