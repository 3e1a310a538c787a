#include "game/services/notifications_system.h"

#include "engine/engine.h"
#include "platform/log.h"

NotificationsSystem::NotificationsSystem(engine::Engine& engine,
                                         std::shared_ptr<platform::notify::LocalNotifications> service)
    : engine_(engine), service_(std::move(service)) {}

platform::notify::NotificationService* NotificationsSystem::of(engine::Engine& engine) {
    NotificationsSystem* s = engine.system<NotificationsSystem>();
    return s ? s->service_.get() : nullptr;
}

void NotificationsSystem::preUpdate() { tick(engine_.time().unscaledDeltaTime); }

// Reminders come due on the wall clock, so an ad on screen does not hold them back.
void NotificationsSystem::suspendedFrame(float realDt) { tick(realDt); }

void NotificationsSystem::tick(float realDt) {
    sinceCheck_ += realDt;
    if (sinceCheck_ < kCheckInterval) return;
    sinceCheck_ = 0;
    try {
        service_->deliverDue();
    } catch (const std::exception& e) {
        platform::log::error("Reminders: ", e.what());
    }
}
