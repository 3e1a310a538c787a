#pragma once
// A headless engine with the real services: a real HTTP server on 127.0.0.1
// for the settings file, the house-ads lists and the connectivity probe, the test-ads service on
// short timings, the review stand-in and local analytics in a temp folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "game/scenes/scenes.h"
#include "game/services/ad_manager.h"
#include "game/services/analytics_sign_in_handler.h"
#include "engine/ui/rect_transform.h"
#include "game/services/services_system.h"
#include "support/http_test_server.h"
#include "platform/ads/test_ads_service.h"
#include "platform/analytics/local_analytics.h"
#include "platform/log.h"
#include "platform/net/http_client.h"
#include "platform/review/local_review_service.h"
#include "support/test_engine.h"

class ServicesTest : public ::testing::Test {
protected:
    using AdManager = CoustomAdsScriptsByQZ::AdManager;

    ServicesTest() {
        AnalyticsSignInHandler::isInitialize = false;
        server.serve("/ping", "pong", "text/plain");
        previousSink = platform::log::setSink([this](platform::log::Level level, std::string_view line) {
            if (level == platform::log::Level::Error) errors.emplace_back(line);
        });
    }
    ~ServicesTest() override {
        platform::log::setSink(std::move(previousSink));
        AnalyticsSignInHandler::isInitialize = false;
    }

    /// Puts the services into the engine; call before loading a scene.
    void installServices(bool interactiveReview = false) {
        platform::ads::TestAdsSettings ads;
        ads.fill = true;
        ads.loadDelay = 0.5;
        ads.interstitialLength = 3;
        ads.rewardedLength = 6;
        ads.closeDelay = 1;
        ServicesSystem::Parts parts;
        parts.http = std::make_unique<platform::net::HttpClient>();
        auto testAds = std::make_unique<platform::ads::TestAdsService>(ads);
        testAds_ = testAds.get();
        parts.ads = std::move(testAds);
        const std::shared_ptr<const platform::WallClock> clock(std::shared_ptr<void>(), &game.clock());
        auto review = std::make_unique<platform::review::LocalReviewService>(dataDir() / "review-prompts.txt", clock,
                                                                             interactiveReview);
        review_ = review.get();
        parts.review = std::move(review);
        auto analytics = std::make_unique<platform::analytics::LocalAnalytics>(dataDir() / "analytics.jsonl", clock,
                                                                               forcedAnalyticsStatus);
        analytics_ = analytics.get();
        parts.analytics = std::move(analytics);
        // A closed port stands for an unreachable network.
        parts.endpoints.adSettings = unreachable ? "http://127.0.0.1:1/settings.json" : server.url("/settings.json");
        parts.endpoints.connectivity = unreachable ? "http://127.0.0.1:1/ping" : server.url("/ping");
        parts.endpoints.houseAds = unreachable ? "http://127.0.0.1:1/house-ads.json" : server.url("/house-ads.json");
        parts.endpoints.houseAds2 = unreachable ? "http://127.0.0.1:1/house-ads-2.json" : server.url("/house-ads-2.json");
        parts.urlOpener = std::make_unique<platform::RecordingUrlOpener>();
        parts.dataDir = dataDir();
        parts.appVersion = appVersion;
        services = &game->addSystem<ServicesSystem>(game.engine(), std::move(parts));
    }

    /// Loads a first scene with the ad object, its facade set up by `tune`.
    void loadFirstScene(std::function<void(AdManager&)> tune = {}) {
        if (!services) installServices();
        game.load("First", [tune](engine::Engine& e) {
            engine::GameObject& ads = scenes::buildAdObject(e);
            if (tune) tune(*ads.get<AdManager>());
        });
    }

    AdManager& manager() { return *AdManager::Instance(); }
    // The stand-ins the services were built with (the game itself sees only their interfaces).
    platform::ads::TestAdsService& ads() const { return *testAds_; }
    platform::review::LocalReviewService& review() const { return *review_; }
    platform::analytics::LocalAnalytics& analytics() const { return *analytics_; }
    std::filesystem::path dataDir() const { return folder.path(); }

    /// Runs frames until the condition holds (a watchdog of real seconds, not a timing check).
    bool runUntil(const std::function<bool()>& done, double realSeconds = 5) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            game.frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    /// Presses at the centre of the active interface object of that name and releases in the next frame.
    void click(const std::string& name) {
        engine::GameObject* o = game->findActive(name);
        ASSERT_NE(o, nullptr) << name;
        const glm::vec2 at = o->get<engine::RectTransform>()->screenRect().center();
        game->input().setPointer(true, at);
        game.frames(1);
        game->input().setPointer(false, at);
        game.frames(1);
    }

    testing_support::TempDir folder;
    test::HttpTestServer server; // outlives the engine, whose HTTP client closes its connections first
    std::optional<platform::analytics::DependencyStatus> forcedAnalyticsStatus;
    std::string appVersion = "1.2";
    bool unreachable = false;
    testing_support::TestEngine game;
    ServicesSystem* services = nullptr;
    platform::ads::TestAdsService* testAds_ = nullptr;
    platform::review::LocalReviewService* review_ = nullptr;
    platform::analytics::LocalAnalytics* analytics_ = nullptr;
    std::vector<std::string> errors;
    platform::log::Sink previousSink;
};
