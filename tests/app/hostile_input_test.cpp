// What probing the program with hostile input found, each a case that must now
// end cleanly: scripts that could hang, stored levels out of bounds, clock and
// prefs values the game cannot hold, signals during a stuck load, profiles the
// game cannot write.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/app.h"
#include "app/script.h"
#include "game/core/bounds.h"
#include "platform/store/sqlite_preferences.h"
#include "script_run.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::ScriptRun;

ScriptRun play(const testing_support::TempDir& dir, const std::string& script,
               const std::function<void(app::App&)>& prepare = {}) {
    return testing_support::runScript(dir.path(), script, {"--seed", "3"}, prepare);
}

std::size_t countOf(const json& objects, const char* name) {
    if (!objects.contains(name)) return 0;
    return objects[name].is_array() ? objects[name].size() : 1;
}

TEST(HostileInput, ASceneStepEndsOnItsSceneWhenTheGameLoadsAnotherInTheSameFrame) {
    // The splash loads "HomeScreen" 5 s in; a scene step in that very frame used to wait for ever.
    for (const char* wait : {"4.97", "4.98"}) {
        SCOPED_TRACE(wait);
        testing_support::TempDir dir;
        const ScriptRun r = play(dir, std::string(R"([{"wait": )") + wait + R"(}, {"scene": "Game"}, {"dump": "in"}])");
        ASSERT_EQ(r.code, 0) << r.errors;
        ASSERT_EQ(r.dumps.size(), 1u);
        EXPECT_EQ(r.dumps[0]["scene"], "Game");
        EXPECT_NE(r.errors.find("the load of scene \"Game\" was replaced by a load of \"HomeScreen\""), std::string::npos)
            << r.errors;
    }
}

TEST(HostileInput, AStepOverItsBudgetStopsTheRunWithCodeFourNamingTheStep) {
    testing_support::TempDir dir;
    const ScriptRun r = play(dir, R"([{"frames": 2}, {"until": "never"}, {"dump": "never"}])", [](app::App& game) {
        game.scriptSteps().setStepBudget(300);
        // A step that waits for something that never happens.
        game.scriptSteps().add("until", {[](const json&) { return std::string(); },
                                         [](const json&, app::ScriptContext& ctx) {
                                             for (;;) ctx.runFrames(1);
                                         }});
    });
    EXPECT_EQ(r.code, 4);
    EXPECT_NE(r.errors.find("step 1 (\"until\") ran over its budget of 300 frames"), std::string::npos) << r.errors;
    EXPECT_TRUE(r.dumps.empty());
}

TEST(HostileInput, ValuesTheClockOrTheStoreCannotHoldAreRefusedWithCodeTwoNamingTheStep) {
    struct Case {
        const char* script;
        const char* mentions;
    };
    const Case cases[] = {
        {R"([{"clock": "+106752d"}])", "step 0"},
        {R"([{"clock": "+90000d"}])", "step 0"},
        {R"([{"clock": "-36526d"}])", "step 0"},
        {R"([{"clock": "2300-01-01T00:00:00"}])", "step 0"},
        {R"([{"clock": "1969-12-31T23:59:59"}])", "step 0"},
        {R"([{"clock": "-001-01-01T00:00:00"}])", "step 0"},
        // Each shift is in range, their sum is not: refused when it would be applied.
        {R"([{"clock": "2150-01-01T00:00:00"}, {"clock": "+36525d"}, {"dump": "never"}])", "step 1 (\"clock\")"},
        {R"([{"clock": "1990-01-01T00:00:00"}, {"clock": "-36525d"}, {"dump": "never"}])", "step 1 (\"clock\")"},
        {R"([{"prefs": {"big": 1e39}}])", "step 0"},
        {R"([{"prefs": {"big": -3.5e38}}])", "step 0"},
        {R"([{"wait": 601}])", "step 0"},
        {R"([{"frames": 36001}])", "step 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        testing_support::TempDir dir;
        const ScriptRun r = play(dir, c.script);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.errors.find(c.mentions), std::string::npos) << r.errors;
        EXPECT_TRUE(r.dumps.empty());
    }
    // The edges themselves are fine.
    testing_support::TempDir dir;
    const ScriptRun r = play(dir, R"([{"clock": "2100-01-01T00:00:00"}, {"clock": "+36525d"}, {"clock": "1970-01-02T00:00:00"},
                                      {"prefs": {"big": 3.4e38}}, {"dump": "ok"}])");
    ASSERT_EQ(r.code, 0) << r.errors;
    EXPECT_NEAR(r.dumps.at(0)["prefs"]["big"].get<double>(), 3.4e38, 1e33);
}

TEST(HostileInput, AStoredLevelOutOfBoundsReadsAsTheNearestLevelTheGameIsBuiltFor) {
    struct Case {
        long long stored;
        std::int32_t plays;
    };
    const Case cases[] = {{2147483647, bounds::kMaxLevel}, {-7, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        testing_support::TempDir dir;
        const ScriptRun r = play(dir, R"([{"prefs": {"Level": )" + std::to_string(c.stored) + R"(, "SelectedLevel": )" +
                                          std::to_string(c.stored) + R"(}},
            {"scene": "Game"}, {"frames": 2}, {"dump": "game"},
            {"scene": "LevelSelection"}, {"frames": 2}, {"dump": "grid"}])");
        ASSERT_EQ(r.code, 0) << r.errors;
        ASSERT_EQ(r.dumps.size(), 2u);
        const json& game = r.dumps[0];
        const auto patches = static_cast<std::size_t>(static_cast<float>(c.plays + 1) * 1.2f);
        EXPECT_EQ(countOf(game["objects"], "Patches"), patches);
        EXPECT_EQ(game["run"]["WinningThreshHold"], 500 * std::max(c.plays, 1));
        EXPECT_EQ(game["objects"]["LevelText"]["text"], std::to_string(c.plays + 1));
        const json& grid = r.dumps[1]["objects"];
        const int shown = std::max(17, c.plays + 2); // the current level and one locked after it
        EXPECT_TRUE(grid.contains("Level" + std::to_string(shown)));
        EXPECT_FALSE(grid.contains("Level" + std::to_string(shown + 1)));
    }
}

// ---- signals ----

// Runs the program in a child process on a script; the child writes a byte to
// `ready` when the test may send its signal. Returns the child's pid.
pid_t startChild(const std::string& scriptPath, const std::string& dataDir, int ready) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    std::vector<std::string> args{"--headless", "--data-dir", dataDir, "--script", scriptPath};
    app::App game(app::parseOptions(args).options);
    // A load that takes far longer than any real one.
    game.engine().registerScene("Stuck", [ready](engine::Engine&) {
        if (::write(ready, "s", 1) != 1) _exit(90);
        std::this_thread::sleep_for(std::chrono::seconds(60));
    });
    game.scriptSteps().add("ready", {[](const json&) { return std::string(); },
                                     [ready](const json&, app::ScriptContext&) {
                                         if (::write(ready, "r", 1) != 1) _exit(90);
                                     }});
    _exit(game.run());
}

// Waits up to `seconds` for the child to end; its exit code, or -1 (after killing it) when it did not.
int awaitExit(pid_t pid, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

TEST(HostileInput, SigtermAndSigintEndTheRunEvenFromAStuckLoad) {
    struct Case {
        const char* name;
        int signal;
        const char* script;
        int code; // at the frame boundary as closing the window; a cut frame as killed by the signal
    };
    const Case cases[] = {
        {"between frames, SIGTERM", SIGTERM, R"([{"ready": 1}, {"wait": 600}])", 0},
        {"between frames, SIGINT", SIGINT, R"([{"ready": 1}, {"wait": 600}])", 0},
        {"in a stuck load, SIGTERM", SIGTERM, R"([{"scene": "Stuck"}])", 128 + SIGTERM},
        {"in a stuck load, SIGINT", SIGINT, R"([{"scene": "Stuck"}])", 128 + SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const std::string script = dir.path() + "/script.json";
        std::ofstream(script) << c.script;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = startChild(script, dir.path() + "/data", fds[1]);
        ::close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 30000), 1) << "the child never got ready";
        char byte = 0;
        ASSERT_EQ(::read(fds[0], &byte, 1), 1);
        ::close(fds[0]);
        ::kill(pid, c.signal);
        // The stuck load sleeps for a minute; the run must end long before. Between frames it ends at the
        // next boundary, unless a loaded machine holds that frame past the one-second cut.
        const int code = awaitExit(pid, 15);
        if (c.code == 0 && code == 128 + c.signal) continue;
        EXPECT_EQ(code, c.code);
    }
}

// ---- a profile the game cannot write ----

// Runs `body` in a child process without root's power over permissions; returns its exit code.
int asUnprivileged(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(91);
        _exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HostileInput, AReadOnlyProfileOrWalStopsTheStartNamingTheFile) {
    struct Case {
        const char* name;
        const char* readOnly; // the file made read-only
    };
    const Case cases[] = {{"the profile", "profile.db"}, {"its -wal", "profile.db-wal"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir tmp;
        const fs::path data = fs::path(tmp.path()) / "data";
        fs::create_directories(data);
        {
            // A game that was killed leaves its last writes in the -wal.
            const fs::path source = fs::path(tmp.path()) / "source";
            fs::create_directories(source);
            platform::SqlitePreferences store(source / "profile.db");
            store.setInt("coins", 5);
            fs::copy_file(source / "profile.db", data / "profile.db");
            fs::copy_file(source / "profile.db-wal", data / "profile.db-wal");
        }
        fs::permissions(tmp.path(), fs::perms::all);
        fs::permissions(data, fs::perms::all);
        for (const char* f : {"profile.db", "profile.db-wal"}) {
            fs::permissions(data / f, f == std::string(c.readOnly) ? fs::perms::owner_read | fs::perms::group_read |
                                                                         fs::perms::others_read
                                                                   : fs::perms::all);
        }
        const std::string script = tmp.path() + "/script.json";
        std::ofstream(script) << R"([{"prefs": {"coins": 6}}, {"dump": "never"}])";
        fs::permissions(script, fs::perms::all);
        const int code = asUnprivileged([&] {
            const int log = ::open((tmp.path() + "/log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            ::dup2(log, 2);
            std::vector<std::string> args{"--headless", "--data-dir", data.string(), "--script", script};
            app::App game(app::parseOptions(args).options);
            return game.run();
        });
        std::ifstream in(tmp.path() + "/log");
        const std::string errors((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(code, 1) << errors;
        EXPECT_NE(errors.find((data / c.readOnly).string()), std::string::npos) << errors;
        for (const auto& e : fs::directory_iterator(data))
            EXPECT_FALSE(e.path().filename().string().starts_with("profile.db.corrupt-")) << e.path();
    }
}

} // namespace
