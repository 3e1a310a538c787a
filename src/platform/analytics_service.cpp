/*
 * Gives each dependency status its text name. LocalAnalytics::statusFromEnvironment() compares its
 * input with these strings, so changing one also changes the accepted setting.
 */
#include "platform/analytics_service.h"

namespace platform::analytics {

const char* toString(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enum, which is reported as the general failure.
    return "UnavailableOther";
}

} // namespace platform::analytics
