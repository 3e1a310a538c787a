/*
 * Wires the reminder service into the app: installReminders builds one LocalNotifications object
 * and shares it between a NotificationsSystem and the dump section. In a windowed run the
 * notifier's callback stores the clicked id in a shared atomic, and RaiseOnClick takes it out in a
 * later frame. The service has to exist before these are added, so when it cannot be built nothing
 * is registered and the game goes on.
 */
#include "app/reminders_module.h"

#include <atomic>
#include <memory>

#include "app/app.h"
#include "game/services/notifications_system.h"
#include "platform/app_info.h"
#include "platform/log.h"
#include "platform/notify/desktop_notifier.h"
#include "platform/notify/local_notifications.h"
#include "platform/sdl/raise_window.h"

namespace app {

using nlohmann::json;
namespace notify = platform::notify;

namespace {

// A state other than Shown counts as scheduled. A shown reminder is listed by its bare id, a
// scheduled one with its full content.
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

// A click on a reminder this game put on the desktop is heard on the notifier's
// thread; the window is raised in the next frame, on the main thread.
class RaiseOnClick final : public engine::System {
public:
    // Marks an empty slot, so a real reminder must not use -1 as its id.
    static constexpr int kNone = -1;
    explicit RaiseOnClick(std::shared_ptr<std::atomic<int>> clicked) : clicked_(std::move(clicked)) {}
    void preUpdate() override { check(); }
    void suspendedFrame(float) override { check(); }

private:
    void check() {
        // Exchange reads and empties the slot in one step, so a click stored at the same moment is
        // not wiped out unseen. Two clicks before one check leave just the later id, and the
        // window is raised once.
        const int id = clicked_->exchange(kNone);
        if (id == kNone) return;
        const bool raised = platform::sdl::raiseGameWindow();
        platform::log::debug("Reminder ", id, " was clicked", raised ? "; raised the window" : "");
    }
    std::shared_ptr<std::atomic<int>> clicked_;
};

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

    // Headless runs never touch D-Bus: due reminders are only recorded as shown.
    if (!app.options().headless) {
        // The callback and the system each hold a share of the slot, so it stays valid whichever
        // of them goes first.
        auto clicked = std::make_shared<std::atomic<int>>(RaiseOnClick::kNone);
        service->setDeliverer(std::make_shared<notify::DesktopNotifier>(
            platform::kAppDisplayName, [clicked](int id) { clicked->store(id); }));
        app.engine().addSystem<RaiseOnClick>(clicked);
    }
    app.engine().addSystem<NotificationsSystem>(app.engine(), service);
    app.addDumpSection("reminders", [service] { return remindersJson(*service); });
}

} // namespace app
