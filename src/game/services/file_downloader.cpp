/*
 * Downloads the ad settings to a file, reads them back and answers which interstitial frequency
 * applies. DownloadFile runs as a routine across several frames: fetch, read the file on another
 * thread, parse, then publish into JsonData, freq and checkFreq. Frequency returns 0 until
 * checkFreq is set and starts a new download if none is running. Failures are only logged and
 * leave the published values as they were.
 */
#include "game/services/file_downloader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <chrono>
#include <fstream>
#include <future>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/engine.h"
#include "game/services/services_system.h"
#include "platform/log.h"

namespace CoustomAdsScriptsByQZ {
namespace {

// An absent key is a success that leaves `out` at its default. A present one must hold a whole
// number, so 3 and 3.0 both give 3, while 3.5, "3" and null are errors.
bool readInt(const nlohmann::json& doc, const char* key, std::int32_t& out, std::string& error) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    double v = 0;
    if (it->is_number_integer() || it->is_number_unsigned()) {
        // The reader stores non-negative integers as unsigned, and is_number_integer is true for
        // those too, so each kind is fetched with its own type before it becomes a double.
        v = it->is_number_unsigned() ? static_cast<double>(it->get<std::uint64_t>())
                                     : static_cast<double>(it->get<std::int64_t>());
    } else if (it->is_number_float() && std::trunc(it->get<double>()) == it->get<double>()) {
        // No cast to an integer before the range test: a number as large as 1e300 has no integer value.
        v = it->get<double>();
    } else {
        error = std::string("\"") + key + "\" must be a whole number";
        return false;
    }
    // A double holds every 32-bit integer exactly, so this comparison is exact at both limits:
    // 2147483647 passes and 2147483648 is refused.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        error = std::string("\"") + key + "\" does not fit a 32-bit integer";
        return false;
    }
    out = static_cast<std::int32_t>(v);
    return true;
}

} // namespace

bool FileDownloader::read(const std::string& text, parseJSON& out, std::string& error) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
    if (!doc.is_object()) {
        error = "the settings must be a JSON object";
        return false;
    }
    // Members are collected in a local record and copied to `out` only at the end, so a failure
    // half way leaves the caller's record unchanged.
    parseJSON record;
    if (!readInt(doc, "frequency", record.frequency, error) ||
        !readInt(doc, "reviewAdfrequency", record.reviewAdfrequency, error) ||
        !readInt(doc, "isInReview", record.isInReview, error))
        return false;
    if (auto it = doc.find("reviewVersion"); it != doc.end()) {
        if (!it->is_number()) {
            error = "\"reviewVersion\" must be a number";
            return false;
        }
        record.reviewVersion = it->get<float>();
    }
    out = record;
    return true;
}

bool FileDownloader::versionEquals(const std::string& version, float v) {
    // Only a plain decimal ("1.2", "3") reads as a number; anything else matches no review version.
    if (version.empty() || version.find_first_not_of("0123456789.") != std::string::npos) return false;
    if (std::count(version.begin(), version.end(), '.') > 1) return false;
    float parsed = 0;
    const auto [end, ec] = std::from_chars(version.data(), version.data() + version.size(), parsed);
    // Both sides are floats, so the comparison is by value and not by spelling: "1.2" and "1.20"
    // both equal 1.2. A lone "." gets this far but fails to parse.
    return ec == std::errc() && end == version.data() + version.size() && parsed == v;
}

void FileDownloader::start() { startRoutine(DownloadFile()); }

// After a failed download checkFreq is still false, so the next call tries again; once settings
// are in force, this method requests nothing more.
std::int32_t FileDownloader::Frequency() {
    if (!checkFreq) {
        // One download at a time: a screen reading this every frame must not start a request every frame.
        if (!downloading_) startRoutine(DownloadFile());
        return 0;
    }
    ServicesSystem* services = ServicesSystem::of(engine());
    const std::string version = services ? services->appVersion() : std::string();
    // With frequency 3, reviewAdfrequency 0, isInReview 1 and reviewVersion 1.2, app version "1.2"
    // gets 0 and "1.3" gets 3. Without a services system the version is empty and matches nothing.
    if (JsonData.isInReview == 1 && versionEquals(version, JsonData.reviewVersion)) return JsonData.reviewAdfrequency;
    return freq;
}

engine::Routine FileDownloader::DownloadFile() {
    ServicesSystem* services = ServicesSystem::of(engine());
    if (!services || !services->http()) {
        platform::log::debug("remote settings: no network in this run");
        co_return;
    }
    // Cleared however the routine ends, also when it is stopped half way.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(downloading_);

    const std::filesystem::path file = services->dataDir() / kFileName;
    auto download = services->http()->getToFile(services->endpoints().adSettings, file,
                                                platform::net::TransferLimits::json());
    co_await engine::until([p = download.get()] { return p->isDone(); });
    if (!download->error().empty()) {
        platform::log::debug(download->error());
        co_return;
    }

    // The stored copy is read off the frame thread, as the download was written: a frame never waits on the disk.
    std::future<std::optional<std::string>> reading = std::async(std::launch::async, [file] {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        if (in.is_open()) text << in.rdbuf();
        if (!in.is_open() || in.bad()) return std::optional<std::string>();
        return std::optional<std::string>(text.str());
    });
    // The zero wait only polls, once per check, and get() below then returns at once. This relies
    // on std::launch::async: a deferred task would never report ready.
    co_await engine::until([&reading] { return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    const std::optional<std::string> text = reading.get();
    if (!text) {
        platform::log::debug("remote settings: cannot read ", file.string());
        co_return;
    }
    parseJSON record;
    std::string error;
    if (!read(*text, record, error)) {
        platform::log::debug("remote settings: ", error);
        co_return;
    }
    // Nothing suspends between these three assignments, so code on the frame thread sees either
    // the old settings or the complete new ones.
    JsonData = record;
    freq = JsonData.frequency;
    checkFreq = true;
}

} // namespace CoustomAdsScriptsByQZ
