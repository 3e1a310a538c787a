/*
 * Appends events to a file as JSON lines and runs start-up checks on one worker thread.
 * checkAndFixDependencies() queues a callback under a ticket, and work() takes tickets in order,
 * runs the check and calls back on the worker thread. mutex_ guards the queue and flags but is
 * released during checks and callbacks; wake_ rouses the worker and idle_ rouses those waiting for
 * it.
 */
#include "platform/analytics/local_analytics.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "platform/log.h"

namespace platform::analytics {

LocalAnalytics::LocalAnalytics(std::filesystem::path eventsFile, std::shared_ptr<const WallClock> clock,
                               std::optional<DependencyStatus> forcedStatus)
    : eventsFile_(std::move(eventsFile)), clock_(std::move(clock)), forcedStatus_(forcedStatus) {
    // Started in the body, once the members it uses are constructed.
    worker_ = std::thread([this] { work(); });
}

LocalAnalytics::~LocalAnalytics() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Drops callbacks that have not begun; one already running is waited for by join().
        pending_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

std::optional<DependencyStatus> LocalAnalytics::statusFromEnvironment() {
    const char* v = std::getenv("FS_ANALYTICS_STATUS");
    if (v == nullptr || *v == '\0') return std::nullopt;
    for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); ++i) {
        const auto s = static_cast<DependencyStatus>(i);
        if (std::string(v) == toString(s)) return s;
    }
    log::warn("FS_ANALYTICS_STATUS=", v, " is not a dependency status (Available, UnavailableDisabled, ...); ignored");
    return std::nullopt;
}

CheckTicket LocalAnalytics::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
    CheckTicket ticket;
    {
        std::lock_guard lock(mutex_);
        // Tickets start at 1, which leaves 0 in running_ to mean that no callback is running.
        ticket = nextTicket_++;
        pending_.emplace(ticket, std::move(done));
    }
    wake_.notify_all();
    return ticket;
}

void LocalAnalytics::withdraw(CheckTicket ticket) {
    std::unique_lock lock(mutex_);
    pending_.erase(ticket);
    // On the worker thread the wait below would wait for itself. For other threads, once this
    // returns the callback is not running and will not start, so what it captured can be
    // destroyed.
    if (std::this_thread::get_id() == worker_.get_id()) return; // withdrawn from inside its own callback
    idle_.wait(lock, [&] { return running_ != ticket; });
}

void LocalAnalytics::holdChecks(bool hold) {
    {
        std::lock_guard lock(mutex_);
        held_ = hold;
    }
    wake_.notify_all();
}

void LocalAnalytics::waitForChecks() {
    // Held checks would never leave the queue, and the wait below would not end.
    holdChecks(false);
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return pending_.empty() && running_ == 0; });
}

void LocalAnalytics::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || (!held_ && !pending_.empty()); });
        if (stopping_) break;
        // The map is ordered by ticket, so the oldest request goes first. It stays in the map
        // during the check so that withdraw() can still cancel it.
        const CheckTicket ticket = pending_.begin()->first;
        lock.unlock();
        const DependencyStatus status = runCheck();
        lock.lock();
        auto it = pending_.find(ticket);
        if (it == pending_.end()) { // withdrawn while checking
            idle_.notify_all();
            continue;
        }
        auto done = std::move(it->second);
        pending_.erase(it);
        // Leaving the queue and becoming the running ticket happen under one lock, so withdraw()
        // and waitForChecks() cannot miss the callback in between.
        running_ = ticket;
        lock.unlock();
        try {
            done(status);
        } catch (const std::exception& e) {
            // An exception leaving the thread function would end the program.
            log::error("analytics: the start-up check's callback failed: ", e.what());
        }
        lock.lock();
        running_ = 0;
        idle_.notify_all();
    }
    idle_.notify_all();
}

DependencyStatus LocalAnalytics::runCheck() const {
    if (forcedStatus_) return *forcedStatus_;
    std::error_code ec;
    if (eventsFile_.has_parent_path()) std::filesystem::create_directories(eventsFile_.parent_path(), ec);
    // Append mode creates a missing file and keeps existing events. A failure to create the folder
    // shows up here as a failed open.
    std::ofstream probe(eventsFile_, std::ios::app);
    return probe ? DependencyStatus::Available : DependencyStatus::UnavailablePermission;
}

void LocalAnalytics::logEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    // Checked before the name, so an empty name throws only while collecting.
    if (!collecting_) return;
    if (name.empty()) throw std::invalid_argument("analytics: an event needs a name");

    nlohmann::ordered_json line;
    line["name"] = name;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const Parameter& p : parameters) {
        // Each value keeps its own type in the JSON; a repeated parameter name overwrites the
        // earlier value.
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    }
    line["parameters"] = std::move(params);
    const LocalDateTime t = clock_->localNow();
    char when[40];
    // Zero-padded so that times line up: 9:07:02 and 45 ms ends in "T09:07:02.045".
    std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.millisecond);
    line["time"] = when;
    names_.push_back(name);

    std::ofstream out(eventsFile_, std::ios::app);
    // Invalid UTF-8 in a name is replaced rather than refused.
    out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    if (!out) log::warn("analytics: cannot write ", eventsFile_.string());
}

} // namespace platform::analytics
