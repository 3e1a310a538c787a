#include "game/services/notifications_system.h"

#include "engine/engine.h"
#include "platform/log.h"

NotificationsSystem::NotificationsSystem(engine::Engine& engine,
                                         std::shared_ptr<platform::notify::NotificationService> service)
    : engine_(engine), service_(std::move(service)) {}

platform::notify::NotificationService* NotificationsSystem::of(engine::Engine& engine) {
    NotificationsSystem* s = engine.system<NotificationsSystem>();
    return s ? s->service_.get() : nullptr;
}

void NotificationsSystem::preUpdate() { tick(); }

// Reminders come due on the wall clock: neither an ad on screen nor a player who
// left the window (when reminders matter most) holds them back.
void NotificationsSystem::suspendedFrame(float) { tick(); }

void NotificationsSystem::tick() {
    const double now = engine_.time().realtimeSinceStartup;
    if (now - lastCheck_ < kCheckInterval) return;
    lastCheck_ = now;
    try {
        service_->deliverDue();
    } catch (const std::exception& e) {
        platform::log::error("Reminders: ", e.what());
    }
}
