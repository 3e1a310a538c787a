#pragma once
// The reminders in the program: the schedule (reminders.db in the data folder),
// checked about once a second while the game runs; `--opened-from-notification
// ID` starts the game as opened from that shown reminder. A windowed game puts
// due reminders on the desktop; a headless one only records them. Dumps gain
// "reminders": {"scheduled": [{"id", "fire", "title", "text", "badge", "data"}],
// "shown": [ids], "openedFrom": data string or null}.

namespace app {

class App;

/// Needs the data folder (the store module sets it). An unusable schedule turns reminders off.
void installReminders(App& app);

} // namespace app
