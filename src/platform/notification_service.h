#pragma once
// The local notification service, behind an interface, as a phone offers it:
// channels, reminders scheduled by an explicit id (the same id replaces the
// earlier one), cancelling by id or every shown one, and the reminder that
// opened the app. A reminder whose fire time has come becomes shown.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace platform::notify {

enum class Importance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

/// A channel groups reminders and says how the device presents them.
struct Channel {
    std::string id;
    std::string name;
    std::string description;
    Importance importance = Importance::Default;
    bool canBypassDnd = false;
    bool canShowBadge = true;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<long> vibrationPattern; ///< milliseconds off/on; empty: the service's default pattern
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Public;
    bool operator==(const Channel&) const = default;
};

enum class ReminderState { Scheduled, Shown };

struct Reminder {
    int id = 0;
    std::string channelId;
    std::string title;
    std::string text;  ///< UTF-8, may hold line breaks and emoji
    int badge = 0;
    std::string data;  ///< what the reminder is about, handed back when it opens the app
    LocalDateTime fire; ///< local time, to the second
    ReminderState state = ReminderState::Scheduled;
    bool operator==(const Reminder&) const = default;
};

/// The reminder that opened the app.
struct OpenedFrom {
    int id = 0;
    std::string data;
    bool operator==(const OpenedFrom&) const = default;
};

/// Scheduling on a channel that was never registered, or a store that refused the write.
class NotifyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NotificationService {
public:
    virtual ~NotificationService() = default;
    /// Registers (or updates) a channel.
    virtual void registerChannel(const Channel& channel) = 0;
    /// Schedules a reminder under its id, replacing any earlier one of that id. Throws NotifyError.
    virtual void schedule(const Reminder& reminder) = 0;
    /// Cancels a reminder, scheduled or shown; an unknown id is harmless.
    virtual void cancel(int id) = 0;
    /// Cancels every shown reminder.
    virtual void cancelAllShown() = 0;
    /// The reminder that opened the app, fixed when the app started.
    virtual std::optional<OpenedFrom> openedFrom() const = 0;
    /// Marks every scheduled reminder whose fire time has come as shown and puts it where the player
    /// sees it; returns the ones this call claimed, by id. Called about once a second.
    virtual std::vector<Reminder> deliverDue() = 0;
};

/// "2027-03-07T10:00:00", the form reminders are stored and dumped in.
std::string toIso(const LocalDateTime& t);
/// Parses toIso's form; nullopt for anything else.
std::optional<LocalDateTime> fromIso(const std::string& text);

} // namespace platform::notify
