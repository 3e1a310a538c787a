#pragma once
// The analytics service, behind an interface: a start-up check of what the
// service needs on the device (which completes later, possibly on another
// thread), a collection switch, and event logging with optional parameters.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace platform::analytics {

/// Result of the start-up check; Available is 0.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

/// The status's name as logs show it ("Available", "UnavailableOther"...).
const char* toString(DependencyStatus status);

// The service's predefined names.
inline constexpr const char* kEventLogin = "login";
inline constexpr const char* kEventPostScore = "post_score";
inline constexpr const char* kEventJoinGroup = "join_group";
inline constexpr const char* kEventLevelUp = "level_up";
inline constexpr const char* kParameterScore = "score";
inline constexpr const char* kParameterGroupId = "group_id";
inline constexpr const char* kParameterLevel = "level";
inline constexpr const char* kParameterCharacter = "character";

struct Parameter {
    std::string name;
    std::variant<std::int64_t, double, std::string> value;
};

/// Names one pending start-up check, so that its waiter can withdraw.
using CheckTicket = std::uint64_t;

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    /// Checks (and where possible fixes) what the service needs; `done` is called
    /// once with the status, possibly on another thread, unless withdrawn first.
    virtual CheckTicket checkAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    /// Withdraws a pending check's callback; once this returns the callback is not running and never will.
    virtual void withdraw(CheckTicket ticket) = 0;
    /// Switches collection on or off (safe from any thread).
    virtual void setCollectionEnabled(bool enabled) = 0;
    /// Logs one event; dropped while collection is off. May throw on a bad name.
    virtual void logEvent(const std::string& name, const std::vector<Parameter>& parameters = {}) = 0;
};

} // namespace platform::analytics
