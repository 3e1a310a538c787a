#pragma once
// Scripted play: a JSON array of steps, run in order after the first frame.
// Every step is checked before the run starts; see README for the format.
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

class App;

/// Ends a script run with an exit code and a message (a click on nothing, say).
struct ScriptStop : std::runtime_error {
    ScriptStop(int code, const std::string& message) : std::runtime_error(message), exitCode(code) {}
    int exitCode;
};

/// What a step's action may use.
class ScriptContext {
public:
    explicit ScriptContext(App& app) : app_(app) {}
    App& app() { return app_; }
    engine::Engine& engine();
    /// Runs n frames.
    void runFrames(long long n);
    /// Runs frames until this much game time has passed (at least one frame).
    void runFor(double seconds);
    /// Stops the run with this exit code.
    [[noreturn]] void stop(int code, const std::string& message) { throw ScriptStop(code, message); }
    /// "step 3 (\"scene\")": the running step, for messages.
    std::string stepLabel() const;
    /// A step starts: its frames count against the budget from here.
    void beginStep(std::size_t index, const std::string& kind, long long budgetFrames);

private:
    App& app_;
    std::size_t stepIndex_ = 0;
    std::string stepKind_;
    long long stepFrames_ = 0;
    long long budgetFrames_ = 0;
};

struct ScriptStep {
    /// Checks a step before the run; returns an error text, or "" when the step is well formed.
    std::function<std::string(const nlohmann::json& step)> check;
    std::function<void(const nlohmann::json& step, ScriptContext& ctx)> run;
};

/// Frames one step may run: 10 minutes of game time at 60 frames a second. A
/// step that runs longer (a scene that never comes) stops the run with code 4.
inline constexpr long long kStepBudgetFrames = 36000;

class ScriptSteps {
public:
    /// Registers a step kind by its key (replacing one of the same key).
    void add(const std::string& key, ScriptStep step) { steps_[key] = std::move(step); }
    const ScriptStep* find(const std::string& key) const;

    /// Reads and checks a script; returns an error naming the step's index, or "".
    std::string load(const std::string& path, nlohmann::json& out) const;
    /// Runs a checked script; returns the exit code.
    int run(const nlohmann::json& script, ScriptContext& ctx) const;
    /// Changes the frames a step may run (tests use a small budget).
    void setStepBudget(long long frames) { budgetFrames_ = frames; }

private:
    /// The key that says what a step is (the one registered key it holds).
    std::string kindOf(const nlohmann::json& step, std::string& error) const;
    std::unordered_map<std::string, ScriptStep> steps_;
    long long budgetFrames_ = kStepBudgetFrames;
};

/// The steps every build has: scene, hold, move, wait, frames, click, key, clock, dump.
void addCoreSteps(App& app);

/// The clock a script sets stays within these years, and one shift moves it by
/// at most 36525 days (about 100 years).
inline constexpr int kClockFirstYear = 1970, kClockLastYear = 2200;
inline constexpr long long kClockMaxShiftSeconds = 36525LL * 86400;

/// Parses a clock step's value (false when malformed or out of range): "+12m", "-3h", "90s", "2d", or a local time "2027-03-07T10:00:00".
struct ClockChange {
    bool absolute = false;
    long long seconds = 0; // shift when relative
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
bool parseClockChange(const std::string& text, ClockChange& out);

} // namespace app
