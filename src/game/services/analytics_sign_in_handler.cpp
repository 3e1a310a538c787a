/*
 * Starts the analytics service's dependency check and sends events to the service. start() lowers
 * the shared isInitialize flag and registers a completion, which raises it once the check reports
 * Available. registeredWith_ and ticket_ remember that registration so that a restart or
 * onDestroy() can withdraw it. LogEvent() is static and tests the flag, while the Analytics
 * methods go through log(), which needs only a service.
 */
#include "game/services/analytics_sign_in_handler.h"

#include "engine/engine.h"
#include "game/services/services_system.h"
#include "platform/log.h"

using platform::analytics::DependencyStatus;

namespace {

platform::analytics::AnalyticsService* serviceOf(engine::Engine* e) {
    ServicesSystem* services = e ? ServicesSystem::of(*e) : nullptr;
    return services ? services->analytics() : nullptr;
}

} // namespace

void AnalyticsSignInHandler::start() {
    // Lowered first, so LogEvent() drops events until the new check has succeeded.
    isInitialize = false;
    platform::analytics::AnalyticsService* service = serviceOf(&engine());
    if (!service) {
        dependencyStatus = DependencyStatus::UnavailableMissing;
        platform::log::error("Could not resolve all analytics dependencies: ", platform::analytics::toString(dependencyStatus));
        return;
    }
    // Withdraws the earlier check before its ticket is overwritten; afterwards there would be no
    // way to name it.
    if (registeredWith_) registeredWith_->withdraw(ticket_);
    registeredWith_ = service;
    // May run on the service's worker thread: it touches only the atomics and the collection switch.
    ticket_ = service->checkAndFixDependencies([this, service](DependencyStatus status) {
        dependencyStatus = status;
        if (status == DependencyStatus::Available) {
            // Collection is switched on before the flag is raised, so a thread that sees
            // isInitialize true finds collection already requested.
            service->setCollectionEnabled(true);
            isInitialize = true;
        } else {
            platform::log::error("Could not resolve all analytics dependencies: ", platform::analytics::toString(status));
        }
    });
}

void AnalyticsSignInHandler::onDestroy() {
    // After this the check's completion can no longer reach this component.
    if (registeredWith_) registeredWith_->withdraw(ticket_);
    // Cleared so that the same ticket is not withdrawn twice.
    registeredWith_ = nullptr;
}

// Having no component to ask, it takes the current engine; when there is none, serviceOf() returns
// null and the event is dropped.
void AnalyticsSignInHandler::LogEvent(const std::string& name) {
    if (!isInitialize) return;
    platform::analytics::AnalyticsService* service = serviceOf(engine::Engine::currentOrNull());
    if (!service) return;
    try {
        service->logEvent(name);
    } catch (...) {
    }
}

void AnalyticsSignInHandler::log(const std::string& name, const std::vector<platform::analytics::Parameter>& parameters) {
    platform::analytics::AnalyticsService* service = serviceOf(&engine());
    if (!service) return;
    try {
        service->logEvent(name, parameters);
    } catch (...) {
    }
}

void AnalyticsSignInHandler::AnalyticsLogin() { log(platform::analytics::kEventLogin, {}); }

// Sends a fixed value, not the player's progress. The float is widened, so the service receives
// about 0.400000006.
void AnalyticsSignInHandler::AnalyticsProgress() { log("progress", {{"percent", static_cast<double>(0.4f)}}); }

void AnalyticsSignInHandler::AnalyticsScore() {
    log(platform::analytics::kEventPostScore, {{platform::analytics::kParameterScore, std::int64_t{42}}});
}

void AnalyticsSignInHandler::AnalyticsGroupJoin() {
    log(platform::analytics::kEventJoinGroup, {{platform::analytics::kParameterGroupId, std::string("spoon_welders")}});
}

void AnalyticsSignInHandler::AnalyticsLevelUp() {
    log(platform::analytics::kEventLevelUp, {{platform::analytics::kParameterLevel, std::int64_t{5}},
                                             {platform::analytics::kParameterCharacter, std::string("mrspoon")},
                                             {"hit_accuracy", static_cast<double>(3.14f)}});
}
