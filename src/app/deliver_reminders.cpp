/*
 * Claims the due reminders from the schedule file in the data folder and, unless headless, keeps
 * polling that schedule while notifications are still up. deliverReminders opens the folder and
 * the schedule first, then hooks in a DesktopNotifier as the deliverer, so a later claimDue
 * reaches the desktop through it. A click comes back through the notifier's callback to openGame,
 * which spawns the program with the arguments openingCommand builds. The signal handlers only set
 * g_stop, which the polling loop reads on each pass.
 */
#include "app/deliver_reminders.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include <spawn.h>
#include <unistd.h>

#include "platform/app_info.h"
#include "platform/log.h"
#include "platform/notify/desktop_notifier.h"
#include "platform/store/data_folder.h"

extern char** environ;

namespace app {

namespace notify = platform::notify;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kCheckEvery = std::chrono::seconds(1);
constexpr auto kStayUpFor = std::chrono::minutes(30); ///< after the last reminder shown, clicks are no longer awaited

// Set from the signal handler and read by the loop, so a stop takes effect between passes and
// never halfway through a claim.
std::atomic<bool> g_stop{false};
void onSignal(int) { g_stop = true; }

// Asks the kernel for the path of the running binary, so a click starts the same build that showed
// the reminder.
std::string thisProgram() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("fortune-stride") : self.string();
}

void openGame(const std::string& program, int id, const std::optional<std::string>& dataDir) {
    const std::vector<std::string> args = openingCommand(program, id, dataDir);
    // These pointers lead into the strings of args, which must stay alive and unchanged until
    // posix_spawn returns. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawn returns the error number itself instead of setting errno, hence strerror(rc).
    if (rc != 0) {
        platform::log::error("Could not open the game from reminder ", id, ": ", std::strerror(rc));
    } else {
        platform::log::info("Opening the game from reminder ", id);
    }
}

// Claims the due reminders (the desktop, when there is one, shows them) and names each in the log.
std::vector<int> claimDue(notify::LocalNotifications& schedule) {
    // Stays empty when deliverDue throws: the error is logged and the caller carries on as if
    // nothing were due.
    std::vector<int> ids;
    try {
        for (const notify::Reminder& r : schedule.deliverDue()) {
            platform::log::info("Reminder ", r.id, " (", r.data, ") is due");
            ids.push_back(r.id);
        }
    } catch (const notify::NotifyError& e) {
        platform::log::error(e.what());
    }
    return ids;
}

} // namespace

// The first element doubles as the child's argv[0]. The data folder is passed on only when this
// run was given one, so the game opens the same profile: id 7 with folder /tmp/p gives program,
// --opened-from-notification, 7, --data-dir, /tmp/p.
std::vector<std::string> openingCommand(const std::string& program, int id, const std::optional<std::string>& dataDir) {
    std::vector<std::string> args{program, "--opened-from-notification", std::to_string(id)};
    if (dataDir) {
        args.push_back("--data-dir");
        args.push_back(*dataDir);
    }
    return args;
}

int deliverReminders(const Options& options) {
    platform::log::setVerbose(options.verbose);
    std::optional<std::filesystem::path> chosen;
    if (options.dataDir) chosen = *options.dataDir;
    const std::filesystem::path folder = platform::resolveDataFolder(chosen);
    if (auto problem = platform::prepareDataFolder(folder)) {
        std::fprintf(stderr, "fortune-stride: %s\n", problem->c_str());
        return 1;
    }
    std::unique_ptr<notify::LocalNotifications> schedule;
    try {
        schedule = std::make_unique<notify::LocalNotifications>(folder / notify::kScheduleFileName,
                                                                std::make_shared<platform::SystemClock>());
    } catch (const notify::NotifyError& e) {
        std::fprintf(stderr, "fortune-stride: %s\n", e.what());
        return 1;
    }

    if (options.headless) {
        // Headless never touches D-Bus: the due reminders are only recorded as shown.
        claimDue(*schedule);
        return 0;
    }

    // The games a click starts outlive this process; nobody waits for them.
    std::signal(SIGCHLD, SIG_IGN);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    const std::string program = thisProgram();
    const std::optional<std::string> dataDir = options.dataDir;
    // The callback holds its own copies of the path and the folder, so it does not depend on this
    // function's locals.
    auto desk = std::make_shared<notify::DesktopNotifier>(
        platform::kAppDisplayName, [program, dataDir](int id) { openGame(program, id, dataDir); });
    schedule->setDeliverer(desk);

    std::set<int> sent;
    auto lastShown = Clock::now();
    // Due immediately, so the first pass claims before the exit test below; otherwise nothing
    // would be outstanding yet and the loop would end without showing anything.
    auto nextCheck = Clock::now();
    while (!g_stop) {
        if (Clock::now() >= nextCheck) {
            nextCheck = Clock::now() + kCheckEvery;
            for (int id : claimDue(*schedule)) {
                sent.insert(id);
                // Each newly claimed reminder restarts the half hour: with reminders at 12:00 and
                // 12:10, the wait ends after 12:40.
                lastShown = Clock::now();
            }
            // A game that started meanwhile cancels the shown reminders: they leave the desktop too.
            std::set<int> stillShown;
            for (const notify::Reminder& r : schedule->reminders()) {
                if (r.state == notify::ReminderState::Shown) stillShown.insert(r.id);
            }
            // Only ids this process sent are withdrawn. erase returns the next iterator, so the
            // loop advances itself only when it keeps an id.
            for (auto it = sent.begin(); it != sent.end();) {
                if (stillShown.count(*it)) {
                    ++it;
                } else {
                    desk->withdraw(*it);
                    it = sent.erase(it);
                }
            }
            desk->flush();
        }
        if (desk->outstanding() == 0 || Clock::now() - lastShown > kStayUpFor) break;
        // Shorter than the one-second check, so a signal or the last click ends the run promptly
        // without reading the schedule more often.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

} // namespace app
