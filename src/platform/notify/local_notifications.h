#pragma once
// LocalNotifications: our stand-in for a phone's local notification service.
// The schedule lives in one SQLite file in the data folder (reminders.db): the
// channels, and per reminder its id, channel, title, text, badge, data string,
// local fire time and whether it is still scheduled or already shown. Every
// change is its own transaction, so a crash never loses or damages it; a file
// that is damaged or is not a schedule is moved aside and a fresh one started,
// as the profile does.
//
// deliverDue() turns the reminders whose time has come into shown ones and
// hands each to the Deliverer (the desktop, or nothing). Several processes may
// share the file (the game and `--deliver-reminders`): a reminder is claimed by
// exactly one of them.
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/notification_service.h"

namespace platform::notify {

namespace detail {
struct ScheduleDatabase;
}

/// The schedule's file name inside the data folder.
inline constexpr const char* kScheduleFileName = "reminders.db";

/// Puts shown reminders where the player sees them.
class Deliverer {
public:
    virtual ~Deliverer() = default;
    /// Shows a reminder that just became due; never waits on the desktop.
    virtual void show(const Reminder& reminder) = 0;
    /// Takes a reminder this deliverer showed away again; other ids are ignored.
    virtual void withdraw(int id) = 0;
};

class LocalNotifications final : public NotificationService {
public:
    /// Opens or creates the schedule; clock gives "now" for due reminders and
    /// names moved-aside copies. Throws NotifyError when the file is unusable.
    LocalNotifications(const std::filesystem::path& file, std::shared_ptr<const WallClock> clock);
    ~LocalNotifications() override;
    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

    void registerChannel(const Channel& channel) override;
    void schedule(const Reminder& reminder) override;
    void cancel(int id) override;
    void cancelAllShown() override;
    std::optional<OpenedFrom> openedFrom() const override { return openedFrom_; }

    /// Starts as opened from the shown reminder with this id (its data from the
    /// schedule); false, with a log line, when no reminder is shown under it.
    bool openFrom(int id);
    /// Where shown reminders go from now on (nullptr: nowhere, they are only recorded).
    void setDeliverer(std::shared_ptr<Deliverer> deliverer) { deliverer_ = std::move(deliverer); }

    /// Marks every scheduled reminder whose fire time has come as shown and
    /// hands it to the deliverer; returns the ones this call claimed, by id.
    std::vector<Reminder> deliverDue() override;

    /// Every reminder, by id.
    std::vector<Reminder> reminders() const;
    /// Every registered channel, by id.
    std::vector<Channel> channels() const;
    const std::filesystem::path& file() const { return file_; }
    /// Where a damaged file found when opening was moved, if one was.
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

private:
    std::filesystem::path file_;
    std::shared_ptr<const WallClock> clock_;
    std::unique_ptr<detail::ScheduleDatabase> db_;
    std::optional<std::filesystem::path> movedAside_;
    std::optional<OpenedFrom> openedFrom_;
    std::vector<Channel> channels_; ///< as stored
    std::shared_ptr<Deliverer> deliverer_;
};

} // namespace platform::notify
