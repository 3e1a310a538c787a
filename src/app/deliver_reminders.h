#pragma once
// `fortune-stride --deliver-reminders`: what a per-user systemd timer runs every
// few minutes, so reminders reach a player whose game is closed. It shows the
// due reminders on the desktop (no window, no audio) and stays while they are
// up, because a click is reported to the process that sent the notification: a
// click starts `fortune-stride --opened-from-notification ID`. It exits once
// every one it showed was clicked, closed or expired, or half an hour after the
// last one it showed; at once when nothing is due. With --headless it only
// records the due reminders as shown.
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"

namespace app {

/// Runs the delivery; returns the exit code (1 when the data folder or the schedule cannot be used).
int deliverReminders(const Options& options);

/// The argument list that opens the game from reminder `id`; run as it is, never through a shell.
std::vector<std::string> openingCommand(const std::string& program, int id, const std::optional<std::string>& dataDir);

} // namespace app
