#pragma once
// FileDownloader: fetches the remote ad settings at every start, keeps the
// downloaded bytes as "Data.Brastle" in the data folder, and offers the
// interstitial frequency they set (a special one for a build under review).
// Nothing is in force until the first download has been read; a stale copy
// from an earlier run is never used.
#include <cstdint>
#include <string>

#include "engine/routine.h"
#include "game/core/singlton.h"
#include "game/services/parse_json.h"

namespace CoustomAdsScriptsByQZ {

class FileDownloader final : public Singlton<FileDownloader> {
public:
    /// Name of the stored settings file in the data folder.
    static constexpr const char* kFileName = "Data.Brastle";

    parseJSON JsonData;
    bool checkFreq = false;
    std::int32_t freq = 0;

    /// The interstitial frequency to apply now; 0 (and a new download) while no settings are known.
    std::int32_t Frequency();

    void start() override;

    /// Reads settings text into a record; false with the reader's error when it is not a settings object.
    static bool read(const std::string& text, parseJSON& out, std::string& error);
    /// The app version, read as a plain decimal number, equals v (a version like "1.2.3" never does).
    static bool versionEquals(const std::string& version, float v);
    /// A download (or the read of its stored copy) is under way.
    bool downloading() const { return downloading_; }

private:
    engine::Routine DownloadFile();
    bool downloading_ = false;
};

} // namespace CoustomAdsScriptsByQZ
