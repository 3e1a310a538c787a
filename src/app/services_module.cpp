#include "app/services_module.h"

#include <memory>

#include "app/app.h"
#include "game/core/game_manager.h"
#include "game/services/ad_manager.h"
#include "game/services/ads_downloader.h"
#include "game/services/file_downloader.h"
#include "game/services/house_ads.h"
#include "game/services/services_system.h"
#include "platform/ads/test_ads_service.h"
#include "platform/analytics/local_analytics.h"
#include "platform/log.h"
#include "platform/net/http_client.h"
#include "platform/review/local_review_service.h"
#include "platform/url/desktop_url_opener.h"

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

    // The game sees these only by their interfaces; the script steps and dumps below reach the stand-ins
    // themselves, which the engine's services own from here on.
    auto ads = std::make_unique<platform::ads::TestAdsService>(platform::ads::TestAdsSettings::fromEnvironment(windowed));
    auto review = std::make_unique<platform::review::LocalReviewService>(dataDir / "review-prompts.txt", clock, windowed);
    auto analytics = std::make_unique<platform::analytics::LocalAnalytics>(
        dataDir / "analytics.jsonl", clock, platform::analytics::LocalAnalytics::statusFromEnvironment());
    platform::ads::TestAdsService& testAds = *ads;
    platform::review::LocalReviewService& localReview = *review;
    platform::analytics::LocalAnalytics& localAnalytics = *analytics;

    ServicesSystem::Parts parts;
    // A download killed half way (the game was, mid-download) leaves its temporary piece behind.
    platform::net::removeStalePieces(dataDir);
    parts.http = std::make_unique<platform::net::HttpClient>();
    parts.ads = std::move(ads);
    parts.review = std::move(review);
    parts.analytics = std::move(analytics);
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
    testAds.setFrequencySource([] {
        FileDownloader* settings = FileDownloader::instance.get();
        return settings ? static_cast<int>(settings->Frequency()) : 0;
    });
    if (!windowed) e.addSystem<SettleAnalyticsChecks>(localAnalytics);
    platform::log::debug("services: ad settings from ", services.endpoints().adSettings, ", probe ",
                         services.endpoints().connectivity);

    app.scriptSteps().add(
        "ads", {[](const json& st) {
                    const json& v = st["ads"];
                    if (!v.is_object() || v.size() != 1 || !v.contains("fill") || !v["fill"].is_boolean())
                        return std::string("\"ads\" takes {\"fill\": true} or {\"fill\": false}");
                    return std::string();
                },
                [&testAds](const json& st, ScriptContext&) { testAds.setFill(st["ads"]["fill"].get<bool>()); }});

    app.scriptSteps().add("ad", {[](const json& st) {
                                     return st["ad"] == "close" ? std::string() : std::string("\"ad\" takes \"close\"");
                                 },
                                 [&testAds](const json&, ScriptContext& ctx) {
                                     if (!testAds.isShowing()) ctx.stop(3, "ad: no ad is on screen to close");
                                     testAds.closeAd();
                                     ctx.runFrames(1); // the finish report arrives and the game resumes
                                 }});

    app.addDumpSection("ads", [&testAds, &e] {
        AdManager* manager = currentAdManager(e);
        json out;
        out["canGiveReward"] = manager ? manager->canGiveReward() : false;
        out["shown"] = testAds.shown();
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
    app.addDumpSection("analytics", [&localAnalytics] { return json(localAnalytics.eventNames()); });
    app.addDumpSection("reviews", [&localReview] { return json(localReview.requests()); });
}

} // namespace app
