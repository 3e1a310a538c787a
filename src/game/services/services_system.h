#pragma once
// ServicesSystem: the outside services the game's service components talk to
// (HTTP, ads, the review flow, analytics), owned by the engine so that they
// outlive every component that still holds a request or a listener.
//
// Each frame it moves the HTTP requests along and runs the ad and review
// overlays on real frame time. While one of them is on screen the game beneath
// is suspended (no updates, no game time, scene switches wait) and the overlay
// takes the pointer. A missing service (nullptr) is a feature that is off.
// The game knows the services only by their interfaces: the program (or a
// test) builds the real ones and hands them in.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/system.h"
#include "platform/ads_service.h"
#include "platform/analytics_service.h"
#include "platform/endpoints.h"
#include "platform/http_service.h"
#include "platform/review_service.h"
#include "platform/url_opener.h"

namespace engine {
class Engine;
}

class ServicesSystem final : public engine::System {
public:
    struct Parts {
        std::unique_ptr<platform::net::HttpService> http;
        std::unique_ptr<platform::ads::AdsService> ads;
        std::unique_ptr<platform::review::ReviewService> review;
        std::unique_ptr<platform::analytics::AnalyticsService> analytics;
        std::unique_ptr<platform::UrlOpener> urlOpener; ///< store pages of promoted games
        platform::net::Endpoints endpoints;
        std::filesystem::path dataDir; ///< the persistent data folder
        std::string appVersion;        ///< the application's version string
    };

    ServicesSystem(engine::Engine& engine, Parts parts);
    ~ServicesSystem() override;

    /// The engine's services, or nullptr when it has none (a bare test engine).
    static ServicesSystem* of(engine::Engine& engine);

    platform::net::HttpService* http() const { return parts_.http.get(); }
    platform::ads::AdsService* ads() const { return parts_.ads.get(); }
    platform::review::ReviewService* review() const { return parts_.review.get(); }
    platform::analytics::AnalyticsService* analytics() const { return parts_.analytics.get(); }
    platform::UrlOpener* urlOpener() const { return parts_.urlOpener.get(); }
    const platform::net::Endpoints& endpoints() const { return parts_.endpoints; }
    const std::filesystem::path& dataDir() const { return parts_.dataDir; }
    const std::string& appVersion() const { return parts_.appVersion; }

    /// Which overlay covers the screen now ("the ad", "the review prompt"), if any.
    std::optional<std::string> covering() const;

    // ---- System ----
    void preUpdate() override;
    void render() override;
    void suspendedFrame(float realDt) override;
    std::optional<std::string> coverAt(glm::vec2 point) override;

private:
    void duckMusic(bool duck);
    void tick(float realDt);
    engine::Engine& engine_;
    Parts parts_;
    bool ducked_ = false;
    bool pressOnCover_ = false; ///< the held press began on the ad or prompt now covering the screen
};
