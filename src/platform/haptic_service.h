#pragma once
// The device's haptic feedback, behind an interface: gamepad rumble on the
// desktop, nothing where no motor is attached, a recorder in tests.

namespace platform {

/// The nine feedback kinds the game asks for.
enum class HapticKind { Selection, Success, Warning, Failure, RigidImpact, SoftImpact, LightImpact, MediumImpact, HeavyImpact };

struct HapticRequest {
    HapticKind kind = HapticKind::Selection;
    bool fallbackToVibration = false; ///< play a plain vibration where the kind is missing
    bool gamepadRumble = true;        ///< also rumble an attached gamepad
    int controllerId = -1;            ///< -1: whichever controller is attached
};

class HapticService {
public:
    virtual ~HapticService() = default;
    /// Plays one feedback; returns at once (any timed work is the service's own).
    virtual void play(const HapticRequest& request) = 0;
};

/// A service that plays nothing (headless runs, machines without a motor).
class NoHaptics final : public HapticService {
public:
    void play(const HapticRequest&) override {}
};

} // namespace platform
