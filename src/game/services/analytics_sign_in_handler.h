#pragma once
// AnalyticsSignInHandler: brings the analytics service up when its scene
// starts and publishes isInitialize, which every screen tests before logging.
// The service's start-up check completes on a worker thread; its completion
// only writes the status and the flag and switches collection on.
//
// Screens log through LogEvent(), which follows the one rule: nothing while
// isInitialize is false, and any failure of the service is dropped.
#include <atomic>
#include <string>

#include "engine/component.h"
#include "platform/analytics_service.h"

class AnalyticsSignInHandler : public engine::Component {
public:
    /// The analytics service is ready and collecting (one flag for the whole run).
    static inline std::atomic<bool> isInitialize{false};
    /// Result of the last start-up check.
    std::atomic<platform::analytics::DependencyStatus> dependencyStatus{
        platform::analytics::DependencyStatus::UnavailableOther};

    AnalyticsSignInHandler() = default;
    AnalyticsSignInHandler(const AnalyticsSignInHandler& o) : engine::Component(o) {}

    void start() override;
    void onDestroy() override;

    void AnalyticsLogin();
    void AnalyticsProgress();
    void AnalyticsScore();
    void AnalyticsGroupJoin();
    void AnalyticsLevelUp();
    void DebugLog(const std::string&) {}

    /// Logs an event without parameters if analytics is up; failures are dropped.
    static void LogEvent(const std::string& name);

private:
    void log(const std::string& name, const std::vector<platform::analytics::Parameter>& parameters);
    platform::analytics::AnalyticsService* registeredWith_ = nullptr;
    platform::analytics::CheckTicket ticket_ = 0;
};
