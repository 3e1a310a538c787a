#pragma once
// NotificationsSystem: the reminder service the notification components talk
// to, owned by the engine so that it outlives them. About once a second of real
// time it makes the reminders whose fire time has come shown (and hands them to
// the desktop, when the program gave the service one).
#include <memory>

#include "engine/system.h"
#include "platform/notification_service.h"

namespace engine {
class Engine;
}

class NotificationsSystem final : public engine::System {
public:
    NotificationsSystem(engine::Engine& engine, std::shared_ptr<platform::notify::NotificationService> service);

    /// The engine's reminder service, or nullptr when it has none (reminders are then off).
    static platform::notify::NotificationService* of(engine::Engine& engine);

    // ---- System ----
    void preUpdate() override;
    void suspendedFrame(float) override;

    static constexpr float kCheckInterval = 1.0f; ///< seconds between checks for due reminders

private:
    void tick();
    engine::Engine& engine_;
    std::shared_ptr<platform::notify::NotificationService> service_;
    double lastCheck_ = 0; ///< real seconds since start at the last check
};
