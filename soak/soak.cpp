// fortune-stride-soak: plays the game headless for minutes on random valid
// steps: clicks on whatever button is active, holds and steers, waits, scene
// loads, clock jumps, profile writes, ad fills and closes, leaving and coming
// back to the window, dumps. Every step
// goes through the real script steps (checked, then run, within its budget).
// At the end the profile must pass SQLite's integrity check and the memory of
// the second half of the run must stay within that of the first.
//
//   fortune-stride-soak --minutes M --data-dir DIR [--seed N]
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/app.h"
#include "engine/ui/button.h"
#include "platform/log.h"
#include "platform/store/sqlite_preferences.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Soak {
    std::mt19937 random;
    double minutes = 1;
    long long actions = 0;
    std::vector<double> memory; // resident MB, sampled every few seconds
    std::vector<std::string> scenesSeen;
    bool away = false; // the player left the window: scene loads wait for their return
    std::ostringstream* output = nullptr; // where the dump lines go; emptied after every step

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
    double fraction() { return std::uniform_real_distribution<double>(0.0, 1.0)(random); }

    // A random valid step for the game as it is now.
    json nextStep(app::App& game) {
        engine::Engine& e = game.engine();
        const int roll = pick(0, 99);
        if (roll < 35) {
            std::vector<std::string> buttons;
            e.forEachActive([&](engine::GameObject& o) {
                auto* b = o.get<engine::Button>();
                if (b && b->isActiveAndEnabled() && !o.name().empty()) buttons.push_back(o.name());
            });
            if (!buttons.empty()) return {{"click", buttons[static_cast<std::size_t>(pick(0, int(buttons.size()) - 1))]}};
            return {{"frames", pick(1, 10)}};
        }
        if (roll < 45) return {{"hold", true}, {"x", fraction()}};
        if (roll < 52) return {{"move", fraction()}};
        if (roll < 56) return {{"hold", false}};
        if (roll < 64) return {{"wait", pick(0, 300) / 100.0}};
        if (roll < 70) return {{"frames", pick(1, 30)}};
        if (roll < 77) {
            // A load waits while the game is paused for an absent player; a scene step then never ends.
            if (away) {
                away = false;
                return {{"focus", true}};
            }
            static const char* scenes[] = {"Splash", "HomeScreen", "LevelSelection", "Game", "pp", "Sandbox", "TweenTest",
                                           "Spin", "SkinSelection", "DailyReward", "RewardedVideo"};
            const char* scene = scenes[pick(0, 10)];
            if (e.hasScene(scene)) return {{"scene", scene}};
            return {{"frames", 1}};
        }
        if (roll < 82) {
            if (pick(0, 4) == 0) {
                char text[32];
                std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", pick(2020, 2090), pick(1, 12),
                              pick(1, 28), pick(0, 23), pick(0, 59), pick(0, 59));
                return {{"clock", text}};
            }
            static const char units[] = {'s', 'm', 'h', 'd'};
            return {{"clock", (pick(0, 1) ? "+" : "-") + std::to_string(pick(1, 400)) + units[pick(0, 3)]}};
        }
        if (roll < 90) {
            const std::int32_t extremes[] = {0, 1, -1, 2147483647, -2147483647 - 1, 1500};
            switch (pick(0, 6)) {
            case 0: return {{"prefs", {{"coins", extremes[pick(0, 5)]}}}};
            // Levels stay small: the memory a long level needs would hide growth (their bounds have tests).
            case 1: return {{"prefs", {{"Level", pick(-1, 30)}}}};
            case 2: return {{"prefs", {{"SelectedLevel", pick(-2, 30)}}}};
            case 3: return {{"prefs", {{"spins", pick(0, 6)}, {"AvilableDailyReward", pick(0, 3)}}}};
            case 4: return {{"prefs", {{"SpinTime_year", pick(0, 2300)}, {"SpinTime_month", pick(0, 13)}}}};
            case 5: return {{"prefs", {{"weight", fraction() * 1e6}, {"name", std::string(size_t(pick(0, 64)), 'n')}}}};
            default: return {{"prefs", {{"levelStars" + std::to_string(pick(0, 30)), pick(-1, 3)}}}};
            }
        }
        if (roll < 93) return {{"ads", {{"fill", pick(0, 1) == 1}}}};
        if (roll < 94 && game.scriptSteps().find("focus")) {
            away = pick(0, 2) == 0;
            return {{"focus", !away}};
        }
        if (roll < 97) return {{"ad", "close"}};
        return {{"dump", "soak"}};
    }

    void run(app::App& game, app::ScriptContext& ctx) {
        const auto end = Clock::now() + std::chrono::duration<double>(minutes * 60.0);
        auto nextSample = Clock::now();
        while (Clock::now() < end) {
            if (Clock::now() >= nextSample) {
                memory.push_back(residentMegabytes());
                if (std::getenv("FS_SOAK_TRACE")) std::fprintf(stderr, "soak: %.0f MB after %lld steps on %s\n", memory.back(), actions, game.engine().activeScene().c_str());
                nextSample += std::chrono::seconds(2);
            }
            const json step = nextStep(game);
            const std::string kind = step.begin().key();
            const app::ScriptStep* s = game.scriptSteps().find(kind);
            if (!s) throw std::logic_error("no step \"" + kind + "\"");
            if (const std::string error = s->check(step); !error.empty())
                throw std::logic_error("the soak made a malformed step " + step.dump() + ": " + error);
            ctx.beginStep(static_cast<std::size_t>(actions), kind, app::kStepBudgetFrames);
            try {
                s->run(step, ctx);
            } catch (const app::ScriptStop& stop) {
                // A click under an ad, a close without an ad, a clock pushed past its years: the player's
                // own mistakes, answered as the script contract says. Anything else is a fault.
                const bool expected = (stop.exitCode == 3 && (kind == "click" || kind == "ad")) ||
                                      (stop.exitCode == 2 && kind == "clock");
                if (!expected) {
                    std::cerr << "soak: step " << step.dump() << " stopped the run: " << stop.what() << "\n";
                    throw;
                }
            }
            ++actions;
            if (output) output->str({});
            const std::string& scene = game.engine().activeScene();
            if (std::find(scenesSeen.begin(), scenesSeen.end(), scene) == scenesSeen.end()) scenesSeen.push_back(scene);
        }
    }
};

bool integrityHolds(const std::string& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
              sqlite3_step(stmt) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    Soak soak;
    std::string dataDir;
    unsigned seed = std::random_device{}();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--minutes") soak.minutes = std::atof(argv[i + 1]);
        else if (option == "--data-dir") dataDir = argv[i + 1];
        else if (option == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    }
    if (dataDir.empty() || soak.minutes <= 0) {
        std::fprintf(stderr, "usage: fortune-stride-soak --minutes M --data-dir DIR [--seed N]\n");
        return 2;
    }
    soak.random.seed(seed);
    std::fprintf(stderr, "soak: seed %u, %.2f minutes\n", seed, soak.minutes);

    const std::string script = dataDir + "/soak-script.json";
    std::ofstream(script) << R"([{"soak": true}])";
    std::vector<std::string> args{"--headless", "--seed", std::to_string(seed), "--data-dir", dataDir, "--script", script};
    // The game's log is not what a soak looks at, except for errors: there should be none.
    long long errors = 0;
    platform::log::setSink([&](platform::log::Level level, std::string_view line) {
        if (level != platform::log::Level::Error) return;
        if (++errors <= 20) std::fprintf(stderr, "soak: the game logged an error: %.*s\n", int(line.size()), line.data());
    });
    std::ostringstream dumps; // nor are the dump lines
    soak.output = &dumps;
    std::streambuf* out = std::cout.rdbuf(dumps.rdbuf());
    int code = 0;
    {
        app::App game(app::parseOptions(args).options);
        game.scriptSteps().add("soak", {[](const json&) { return std::string(); },
                                        [&](const json&, app::ScriptContext& ctx) {
                                            try {
                                                soak.run(game, ctx);
                                            } catch (const std::logic_error& e) {
                                                ctx.stop(5, e.what());
                                            }
                                        }});
        code = game.run();
    }
    std::cout.rdbuf(out);
    if (code != 0) {
        std::fprintf(stderr, "soak: FAILED, the run ended with code %d after %lld steps\n", code, soak.actions);
        return 1;
    }
    if (errors > 0) {
        std::fprintf(stderr, "soak: FAILED, the game logged %lld errors\n", errors);
        return 1;
    }
    const std::string profile = dataDir + "/" + platform::kProfileFileName;
    if (!integrityHolds(profile)) {
        std::fprintf(stderr, "soak: FAILED, %s does not pass its integrity check\n", profile.c_str());
        return 1;
    }
    // Memory is flat when the second half of the run never needs much more than the first did.
    double first = 0, second = 0;
    const std::size_t n = soak.memory.size();
    for (std::size_t i = n / 5; i < n; ++i) (i < n / 2 ? first : second) = std::max(i < n / 2 ? first : second, soak.memory[i]);
    std::string scenes;
    for (const auto& s : soak.scenesSeen) scenes += (scenes.empty() ? "" : ", ") + s;
    std::fprintf(stderr, "soak: %lld steps in %.2f minutes, scenes %s; resident memory peak %.0f MB then %.0f MB\n",
                 soak.actions, soak.minutes, scenes.c_str(), first, second);
    if (n >= 10 && second > first * 1.2 + 16) {
        std::fprintf(stderr, "soak: FAILED, memory grew from %.0f MB to %.0f MB\n", first, second);
        return 1;
    }
    std::fprintf(stderr, "soak: clean\n");
    return 0;
}
