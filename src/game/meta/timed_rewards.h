#pragma once
// What the two timed-reward screens (the spin wheel, the daily reward) share:
// the reminders they set when a reward is spent, their screen-start event, and
// the first-child label lookups their scenes are built for.
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ui/text_label.h"

namespace timedRewards {

/// The unit of a reminder's delay.
enum class Unit { Hours, Min };

/// Cancels the reminder with this id (harmless when there is none).
void cancelReminder(int id);
/// Schedules a reminder titled with the game's name, `delay` units from now.
void scheduleReminder(const std::string& text, int badge, int delay, const std::string& data, int id, Unit unit);

/// Logs a screen's start event, trimmed of surrounding white space, when analytics is up.
void logTrimmed(std::string_view eventLog);

/// The label on the first child of `holder`, or null.
engine::TextLabel* firstChildLabel(engine::GameObject* holder);

/// A screen visited before whose stored timestamp is empty or damaged would
/// count down to 00:00:00 and stop there for good: it starts the wait from now
/// instead, as a first visit does (with a log line).
void seedDamagedTimestamp(const std::string& key);

} // namespace timedRewards
