#include "app/reminders_module.h"

#include <memory>

#include "app/app.h"
#include "game/services/notifications_system.h"
#include "platform/log.h"

namespace app {

using nlohmann::json;
namespace notify = platform::notify;

namespace {

json remindersJson(const notify::LocalNotifications& service) {
    json scheduled = json::array();
    json shown = json::array();
    for (const notify::Reminder& r : service.reminders()) {
        if (r.state == notify::ReminderState::Shown) {
            shown.push_back(r.id);
            continue;
        }
        scheduled.push_back({{"id", r.id},
                             {"fire", notify::toIso(r.fire)},
                             {"title", r.title},
                             {"text", r.text},
                             {"badge", r.badge},
                             {"data", r.data}});
    }
    const auto opened = service.openedFrom();
    return {{"scheduled", scheduled}, {"shown", shown}, {"openedFrom", opened ? json(opened->data) : json(nullptr)}};
}

} // namespace

void installReminders(App& app) {
    const std::filesystem::path file = std::filesystem::path(app.dataDir()) / notify::kScheduleFileName;
    // The app's clock outlives the engine and its systems: a non-owning handle is enough.
    const std::shared_ptr<const platform::WallClock> clock(std::shared_ptr<void>(), &app.clock());
    std::shared_ptr<notify::LocalNotifications> service;
    try {
        service = std::make_shared<notify::LocalNotifications>(file, clock);
    } catch (const notify::NotifyError& e) {
        platform::log::error(e.what(), "; reminders are off");
        return;
    }
    if (app.options().openedFromNotification) service->openFrom(*app.options().openedFromNotification);

    app.engine().addSystem<NotificationsSystem>(app.engine(), service);
    app.addDumpSection("reminders", [service] { return remindersJson(*service); });
}

} // namespace app
