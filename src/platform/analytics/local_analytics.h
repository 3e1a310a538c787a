#pragma once
// LocalAnalytics: our stand-in analytics service. Events are recorded as JSON
// lines in a file in the data folder, each with its name, parameters and local
// time; the names are also kept in memory for script dumps. The start-up check
// runs on a worker thread: it finds the data folder writable (Available) or not
// (UnavailablePermission), or reports the status forced by FS_ANALYTICS_STATUS
// (for trying out the failure path). Tests can hold the check back.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/analytics_service.h"
#include "platform/clock.h"

namespace platform::analytics {

class LocalAnalytics final : public AnalyticsService {
public:
    /// eventsFile: the JSON-lines file events are appended to.
    LocalAnalytics(std::filesystem::path eventsFile, std::shared_ptr<const WallClock> clock,
                   std::optional<DependencyStatus> forcedStatus = std::nullopt);
    ~LocalAnalytics() override; ///< waits for the worker; pending checks are withdrawn

    /// FS_ANALYTICS_STATUS as a status name ("UnavailableDisabled"...), if set and known.
    static std::optional<DependencyStatus> statusFromEnvironment();

    CheckTicket checkAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void withdraw(CheckTicket ticket) override;
    void setCollectionEnabled(bool enabled) override { collecting_ = enabled; }
    void logEvent(const std::string& name, const std::vector<Parameter>& parameters = {}) override;

    bool collecting() const { return collecting_; }
    /// Names of the events recorded so far, in order.
    const std::vector<std::string>& eventNames() const { return names_; }
    const std::filesystem::path& eventsFile() const { return eventsFile_; }

    /// Holds checks back until released (tests use it to start a screen before the check completes).
    void holdChecks(bool hold);
    /// Waits until every check asked for so far has completed or been withdrawn.
    void waitForChecks();

private:
    void work();
    DependencyStatus runCheck() const;

    std::filesystem::path eventsFile_;
    std::shared_ptr<const WallClock> clock_;
    std::optional<DependencyStatus> forcedStatus_;
    std::atomic<bool> collecting_{false};
    std::vector<std::string> names_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<CheckTicket, std::function<void(DependencyStatus)>> pending_;
    CheckTicket nextTicket_ = 1;
    CheckTicket running_ = 0; // the ticket whose callback runs now
    bool held_ = false;
    bool stopping_ = false;
    std::mutex callbackMutex_; // held while a callback runs, so withdraw() can wait it out
    std::thread worker_;
};

} // namespace platform::analytics
