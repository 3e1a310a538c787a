#pragma once
// What the two timed-reward screens (the spin wheel, the daily reward) share:
// the reminders they set when a reward is spent, their screen-start event, and
// the first-child label lookups their scenes are built for.
#include <span>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ui/text_label.h"
#include "game/services/reminder_slots.h"

namespace timedRewards {

// Both go through NotificationReciveChecking::Instance() and do nothing while
// no reminder object is loaded (a screen opened on its own, in a test).
/// Cancels the reminders of these slots (harmless for ids with none).
void cancelReminders(std::span<const ReminderSlot> slots);
/// Schedules the reminders of these slots, titled with the game's name, in order.
void scheduleReminders(std::span<const ReminderSlot> slots);

/// Logs a screen's start event, trimmed of surrounding white space, when analytics is up.
void logTrimmed(std::string_view eventLog);

/// The label on the first child of `holder`, or null.
engine::TextLabel* firstChildLabel(engine::GameObject* holder);

/// A screen visited before whose stored timestamp is empty or damaged would
/// count down to 00:00:00 and stop there for good: it starts the wait from now
/// instead, as a first visit does (with a log line).
void seedDamagedTimestamp(const std::string& key);

} // namespace timedRewards
