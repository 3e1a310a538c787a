// `fortune-stride --deliver-reminders` as the systemd timer runs it: a real
// program on a session bus of the test's own, with a notification server that
// records and clicks.
#include "app/deliver_reminders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/notify/local_notifications.h"
#include "platform/sdl/xvfb_server.h"
#include "script_run.h"
#include "support/notification_server.h"
#include "support/test_engine.h"

extern char** environ;

namespace notify = platform::notify;
namespace fs = std::filesystem;

namespace {

// What a finished run left behind: its exit code, or -1 when a signal ended it, and all that its
// standard error file held.
struct Delivery {
    int code = -1;
    std::string errors;
};

// Gives each test a data directory of its own with two scheduled reminders, and runs the built
// program on it as a child process. Tests see the outcome in three places: the notification server
// on the bus, the child's standard error in errorsFile, and the schedule file read again by
// shownIds().
class DeliverTest : public ::testing::Test {
protected:
    DeliverTest() {
        const std::shared_ptr<const platform::WallClock> clock = std::make_shared<platform::SystemClock>();
        fs::create_directories(dataDir);
        notify::LocalNotifications schedule(dataDir / notify::kScheduleFileName, clock);
        notify::Channel c;
        c.id = "channel_id";
        schedule.registerChannel(c);
        const auto now = std::chrono::system_clock::now();
        // Reminder 2 fell due a minute ago, while reminder 3 is 20 hours off, so a run on this
        // schedule should show 2 and leave 3 alone.
        addReminder(schedule, 2, "💰 You have earned 800 Coins \nCollect Now", "GiveCoin_800", now - std::chrono::minutes(1));
        addReminder(schedule, 3, "💰 You have earned 1600 Coins \nCollect Now", "GiveCoin_1600", now + std::chrono::hours(20));
    }
    static void addReminder(notify::LocalNotifications& s, int id, const std::string& text, const std::string& data,
                            std::chrono::system_clock::time_point fire) {
        notify::Reminder r;
        r.id = id;
        r.channelId = "channel_id";
        r.title = "Fortune Stride";
        r.text = text;
        r.data = data;
        // The schedule holds local times, so the absolute time is converted here.
        r.fire = platform::toLocal(fire);
        s.schedule(r);
    }

    /// The program under test (ctest says where the build put it).
    static std::string program() {
        const char* dir = std::getenv("FS_TEST_BIN_DIR");
        return dir ? std::string(dir) + "/fortune-stride" : std::string();
    }
    // A skip in SetUp keeps the test body from running, so the tests can count on program() being
    // non-empty.
    void SetUp() override {
        if (program().empty()) GTEST_SKIP() << "FS_TEST_BIN_DIR is not set (ctest sets it)";
    }

    /// Starts `fortune-stride --deliver-reminders`; `busAddress` replaces the session bus address.
    pid_t start(const std::string& busAddress) {
        // The game a click opens cannot open a window here, and exits.
        return launch({"--deliver-reminders", "--data-dir", dataDir.string()},
                      {"DBUS_SESSION_BUS_ADDRESS=" + busAddress, "SDL_VIDEODRIVER=none"});
    }
    /// Starts the program with these arguments; `vars` replace those of the environment.
    pid_t launch(std::vector<std::string> args, const std::vector<std::string>& vars) {
        const std::string program = DeliverTest::program();
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            // The comparison includes the '=': "DISPLAY=:5" replaces "DISPLAY=:0" but leaves a
            // variable whose name merely begins with DISPLAY. Dropping the old entry first means
            // the child never sees a replaced name twice.
            const bool replaced = std::any_of(vars.begin(), vars.end(), [&](const std::string& r) {
                return v.starts_with(r.substr(0, r.find('=') + 1));
            });
            if (!replaced) env.push_back(v);
        }
        env.insert(env.end(), vars.begin(), vars.end());
        args.insert(args.begin(), program);
        // argv and envp hold pointers into the strings of args and env, so neither vector may
        // change from here until the spawn. Both lists must end in a null pointer.
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // O_TRUNC empties the file at each start, so a second run in the same test is judged only
        // by its own messages.
        posix_spawn_file_actions_addopen(&actions, 2, errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    /// Waits for the program to exit (a watchdog of real seconds, not a timing check).
    Delivery finish(pid_t pid, double seconds = 20) {
        Delivery d;
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // waitpid returns 0 while the child runs; any other answer ends the loop with status
        // filled in for a child that has ended.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                kill(pid, SIGKILL);
                // After SIGKILL this wait may block: it collects the child, and the status it
                // gives turns into code -1 below.
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "--deliver-reminders did not exit";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        d.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ostringstream text;
        text << std::ifstream(errorsFile).rdbuf();
        d.errors = text.str();
        return d;
    }
    // Polls the file instead of waiting for an exit, for messages from a program that is still
    // running or from a game that may write after the process given to finish() has ended. On a
    // timeout it returns false and leaves the failure to the caller.
    bool waitForErrors(const std::string& part, double seconds = 20) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            std::ostringstream text;
            text << std::ifstream(errorsFile).rdbuf();
            if (text.str().find(part) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::vector<int> shownIds() {
        // Opened anew on each call, so the answer comes from the file the child process wrote and
        // not from an object made before it ran.
        notify::LocalNotifications s(dataDir / notify::kScheduleFileName, std::make_shared<platform::SystemClock>());
        std::vector<int> out;
        for (const auto& r : s.reminders())
            if (r.state == notify::ReminderState::Shown) out.push_back(r.id);
        return out;
    }

    // Must stay the first of these members: the two paths below are built from it, and members are
    // initialised in the order they are declared.
    testing_support::TempDir tmp;
    fs::path dataDir = fs::path(tmp.path()) / "data";
    fs::path errorsFile = fs::path(tmp.path()) / "stderr.txt";
};

// Follows one reminder from the schedule to the desktop and back: the program shows it, stays
// alive until the click, then starts the game and exits with 0.
TEST_F(DeliverTest, ADueReminderIsShownAndItsClickOpensTheGame) {
    test::SessionBus& bus = test::SessionBus::shared();
    test::NotificationServer server(bus.address());
    const pid_t pid = start(bus.address());
    ASSERT_TRUE(server.waitFor([](const test::NotificationServer& s) { return !s.received().empty(); }, 20));
    const auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].summary, "Fortune Stride");
    EXPECT_EQ(got[0].body, "💰 You have earned 800 Coins \nCollect Now");
    // Actions come in pairs of key and label; "default" is the key for a click on the notification
    // itself.
    EXPECT_EQ(got[0].actions, (std::vector<std::string>{"default", "Open"}));
    // The id here is the one the server gave the notification, not the reminder's number, which
    // the message checked below names.
    server.click(got[0].id);
    const Delivery d = finish(pid);
    EXPECT_EQ(d.code, 0) << d.errors;
    EXPECT_NE(d.errors.find("Opening the game from reminder 2"), std::string::npos) << d.errors;
    EXPECT_EQ(shownIds(), std::vector<int>{2});
    // The game it started (here without a display) says so on the same standard error.
    EXPECT_TRUE(waitForErrors("cannot open a window")) << d.errors;
}

// The wait for the notification must come before the game run, or there would be no shown reminder
// to cancel. Once it is closed the delivering program has nothing left to wait for and must exit
// by itself, without treating the closing as a click.
TEST_F(DeliverTest, AGameStartTakesTheShownRemindersOffTheDesktop) {
    test::SessionBus& bus = test::SessionBus::shared();
    test::NotificationServer server(bus.address());
    const pid_t pid = start(bus.address());
    ASSERT_TRUE(server.waitFor([](const test::NotificationServer& s) { return !s.received().empty(); }, 20));
    // The player starts the game by hand: it cancels every shown reminder.
    const auto run = testing_support::runScript(tmp.path(), R"([{"frames": 2}])");
    ASSERT_EQ(run.code, 0) << run.errors;
    const Delivery d = finish(pid);
    EXPECT_EQ(d.code, 0) << d.errors;
    // Exactly one notification was closed, and by a client's request, not by the server.
    EXPECT_EQ(server.closedByClient(), std::vector<std::uint32_t>{server.received()[0].id});
    EXPECT_EQ(d.errors.find("Opening the game"), std::string::npos) << d.errors;
}

// The address names a socket that does not exist, so connecting fails. That must still give exit
// code 0 and mark the reminder Shown; otherwise each later run would try it again.
TEST_F(DeliverTest, WithoutASessionBusTheReminderStillCountsAsShown) {
    const Delivery d = finish(start("unix:path=" + (fs::path(tmp.path()) / "no-bus").string()));
    EXPECT_EQ(d.code, 0) << d.errors;
    EXPECT_NE(d.errors.find("Reminders cannot reach the desktop"), std::string::npos) << d.errors;
    EXPECT_EQ(shownIds(), std::vector<int>{2});

    // Nothing more is due: the next run exits at once and shows nothing.
    const Delivery again = finish(start("unix:path=" + (fs::path(tmp.path()) / "no-bus").string()));
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.errors.find("Reminders cannot reach"), std::string::npos) << again.errors;
}

// Runs the same script twice, headless and then in a window, each with its own data directory, so
// the fixture's two reminders play no part.
TEST_F(DeliverTest, AWindowedGameShowsDueRemindersAndComesForwardOnAClickWhileAHeadlessOneOnlyRecords) {
    test::SessionBus& bus = test::SessionBus::shared();
    test::NotificationServer server(bus.address());
    // The clock jumps from 7 March 10:00 to 9 March 23:00 (61 hours), past the times of reminders
    // 0, 1 and 2; the short waits let the game run on after each change.
    const std::string script = R"([{"clock": "2027-03-07T10:00:00"}, {"wait": 1}, {"clock": "+61h"}, {"wait": 1.2},
                                   {"dump": "due"}])";

    // In process and headless: the coin reminders come due without a word to the desktop.
    testing_support::TempDir headless;
    const auto run = testing_support::runScript(headless.path(), script);
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.dumps[0]["reminders"]["shown"], nlohmann::json({0, 1, 2}));
    EXPECT_TRUE(server.received().empty());

    const std::string xvfb = testing_support::findXvfb();
    // The headless half has been checked by now; only the windowed half needs a display.
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    testing_support::XvfbServer display(xvfb);
    ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
    // The script's last ']' is cut off and a long wait is added before a new one. The temporary
    // stream closes at the end of its statement, so the file is complete before the launch.
    const fs::path scriptFile = fs::path(tmp.path()) / "script.json";
    // As above, then the game keeps running until the test has clicked.
    std::ofstream(scriptFile) << script.substr(0, script.rfind(']')) << R"(, {"wait": 600}])";
    // The X and GL libraries keep a few allocations to the end of the process.
    const pid_t pid = launch({"--verbose", "--data-dir", (fs::path(tmp.path()) / "windowed").string(), "--script",
                              scriptFile.string()},
                             {"DISPLAY=" + display.display(), "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
                              "DBUS_SESSION_BUS_ADDRESS=" + bus.address()});
    ASSERT_TRUE(server.waitFor([](const test::NotificationServer& s) { return s.received().size() == 3; }, 60));
    for (const auto& r : server.received()) {
        EXPECT_EQ(r.summary, "Fortune Stride");
        EXPECT_EQ(r.actions, (std::vector<std::string>{"default", "Open"}));
    }
    // The notifications are expected in reminder order, so index 2 is reminder 2, and index 1,
    // clicked below, is reminder 1.
    EXPECT_EQ(server.received()[2].body, "💰 You have earned 800 Coins \nCollect Now");

    // A click on a reminder the running game put up brings its window forward.
    server.click(server.received()[1].id);
    EXPECT_TRUE(waitForErrors("Reminder 1 was clicked; raised the window"));
    // Ends the 600 second wait. The game has to treat SIGTERM as a normal quit, since a process
    // killed by the signal would give code -1.
    kill(pid, SIGTERM);
    const Delivery d = finish(pid, 60);
    EXPECT_EQ(d.code, 0) << d.errors;
}

// Needs neither the fixture nor the built program, as it only looks at the returned list.
TEST(OpeningCommand, IsAnArgumentListWithTheNumericId) {
    EXPECT_EQ(app::openingCommand("/usr/bin/fortune-stride", 2, std::nullopt),
              (std::vector<std::string>{"/usr/bin/fortune-stride", "--opened-from-notification", "2"}));
    // The space and the "; rm -rf ~" stay inside single elements, as no shell splits the list.
    // Without a data directory, as above, the option is left out altogether.
    EXPECT_EQ(app::openingCommand("/opt/fs dir/fortune-stride", 12, std::string("/home/p/my data; rm -rf ~")),
              (std::vector<std::string>{"/opt/fs dir/fortune-stride", "--opened-from-notification", "12", "--data-dir",
                                        "/home/p/my data; rm -rf ~"}));
}

} // namespace
