#include "app/services_module.h"

#include <memory>

#include "app/app.h"
#include "game/core/game_manager.h"
#include "game/services/ad_manager.h"
#include "game/services/ads_downloader.h"
#include "game/services/file_downloader.h"
#include "game/services/house_ads.h"
#include "game/services/services_system.h"
#include "platform/log.h"

namespace app {

using nlohmann::json;
using CoustomAdsScriptsByQZ::AdManager;
using CoustomAdsScriptsByQZ::FileDownloader;

namespace {

// Headless runs go as fast as the machine allows, so five seconds of splash can
// pass before the analytics worker thread is even scheduled. There, a check
// started in a frame completes (still on its thread) at the end of that frame,
// never within it, so a script sees the same events on every run, as a player
// would on any phone.
class SettleAnalyticsChecks final : public engine::System {
public:
    explicit SettleAnalyticsChecks(platform::analytics::LocalAnalytics& a) : analytics_(a) { analytics_.holdChecks(true); }
    void render() override {
        analytics_.waitForChecks();
        analytics_.holdChecks(true);
    }

private:
    platform::analytics::LocalAnalytics& analytics_;
};

// The facade as the dump sees it, without the lookup side effects of Instance().
AdManager* currentAdManager(engine::Engine& e) {
    if (AdManager* a = AdManager::instance.get()) return a;
    return e.findFirstActive<AdManager>();
}

} // namespace

void installServices(App& app) {
    engine::Engine& e = app.engine();
    const bool windowed = !app.options().headless;
    const std::filesystem::path dataDir = app.dataDir();

    // The app's clock outlives the engine and its services: a non-owning handle is enough.
    const std::shared_ptr<const platform::WallClock> clock(std::shared_ptr<void>(), &app.clock());

    ServicesSystem::Parts parts;
    // A download killed half way (the game was, mid-download) leaves its temporary piece behind.
    platform::net::removeStalePieces(dataDir);
    parts.http = std::make_unique<platform::net::HttpClient>();
    parts.ads = std::make_unique<platform::ads::TestAdsService>(platform::ads::TestAdsSettings::fromEnvironment(windowed));
    parts.review = std::make_unique<platform::review::LocalReviewService>(dataDir / "review-prompts.txt",
                                                                          clock, windowed);
    parts.analytics = std::make_unique<platform::analytics::LocalAnalytics>(
        dataDir / "analytics.jsonl", clock, platform::analytics::LocalAnalytics::statusFromEnvironment());
    if (windowed) {
        parts.urlOpener = std::make_unique<platform::DesktopUrlOpener>();
    } else {
        parts.urlOpener = std::make_unique<platform::RecordingUrlOpener>();
    }
    parts.endpoints = platform::net::Endpoints::fromEnvironment();
    parts.dataDir = dataDir;
    parts.appVersion = FS_VERSION;
    ServicesSystem& services = e.addSystem<ServicesSystem>(e, std::move(parts));
    // The remote settings' frequency paces interstitials the way an ad network applies it.
    services.ads()->setFrequencySource([] {
        FileDownloader* settings = FileDownloader::instance.get();
        return settings ? static_cast<int>(settings->Frequency()) : 0;
    });
    if (!windowed) e.addSystem<SettleAnalyticsChecks>(*services.analytics());
    platform::log::debug("services: ad settings from ", services.endpoints().adSettings, ", probe ",
                         services.endpoints().connectivity);

    app.scriptSteps().add(
        "ads", {[](const json& st) {
                    const json& v = st["ads"];
                    if (!v.is_object() || v.size() != 1 || !v.contains("fill") || !v["fill"].is_boolean())
                        return std::string("\"ads\" takes {\"fill\": true} or {\"fill\": false}");
                    return std::string();
                },
                [&services](const json& st, ScriptContext&) { services.ads()->setFill(st["ads"]["fill"].get<bool>()); }});

    app.scriptSteps().add("ad", {[](const json& st) {
                                     return st["ad"] == "close" ? std::string() : std::string("\"ad\" takes \"close\"");
                                 },
                                 [&services](const json&, ScriptContext& ctx) {
                                     if (!services.ads()->isShowing()) ctx.stop(3, "ad: no ad is on screen to close");
                                     services.ads()->closeAd();
                                     ctx.runFrames(1); // the finish report arrives and the game resumes
                                 }});

    app.addDumpSection("ads", [&services, &e] {
        AdManager* manager = currentAdManager(e);
        json out;
        out["canGiveReward"] = manager ? manager->canGiveReward() : false;
        out["shown"] = services.ads()->shown();
        return out;
    });
    app.addDumpSection("houseAds", [&services, &e] {
        json out;
        out["games"] = GameManager::JsonData ? json(GameManager::JsonData->games.size()) : json(nullptr);
        const AdsDownloader* screen = e.findFirstActive<AdsDownloader>();
        out["ready"] = screen != nullptr && screen->isHouseAdready;
        out["opened"] = services.urlOpener()->opened();
        return out;
    });
    app.addDumpSection("analytics", [&services] { return json(services.analytics()->eventNames()); });
    app.addDumpSection("reviews", [&services] { return json(services.review()->requests()); });
}

} // namespace app
