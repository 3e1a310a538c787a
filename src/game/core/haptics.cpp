/*
 * Funnels the named requests into one private play(), which checks the player's setting and the
 * shared service, then sends a single request. The service pointer is process-wide and not owned,
 * so it must be replaced or cleared through setService() before its object is destroyed.
 */
#include "game/core/haptics.h"

#include "game/core/player_data.h"

namespace {
platform::HapticService* installed = nullptr;
}

void Haptics::setService(platform::HapticService* service) { installed = service; }
platform::HapticService* Haptics::service() { return installed; }

void Haptics::play(platform::HapticKind kind) {
    // The setting is read first and on each call, so a preference store is needed even where no
    // service is installed.
    if (!PlayerData::isHapticsOn() || !installed) return;
    platform::HapticRequest request;
    request.kind = kind;
    request.fallbackToVibration = false;
    request.gamepadRumble = true;
    request.controllerId = -1;
    // Any timed work (a rumble's length) is the service's own, so this component hosts nothing.
    installed->play(request);
}

void Haptics::SelectionButton() { play(platform::HapticKind::Selection); }
void Haptics::SuccessButton() { play(platform::HapticKind::Success); }
void Haptics::WarningButton() { play(platform::HapticKind::Warning); }
void Haptics::FailureButton() { play(platform::HapticKind::Failure); }
void Haptics::RigidButton() { play(platform::HapticKind::RigidImpact); }
void Haptics::SoftButton() { play(platform::HapticKind::SoftImpact); }
void Haptics::LightButton() { play(platform::HapticKind::LightImpact); }
void Haptics::MediumButton() { play(platform::HapticKind::MediumImpact); }
void Haptics::HeavyButton() { play(platform::HapticKind::HeavyImpact); }
