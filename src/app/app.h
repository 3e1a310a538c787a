#pragma once
// App: the program around the game — options, the platform (window or
// headless), the engine with its scenes and services, the frame loop and
// scripted play. Modules plug their script steps, dump sections and
// start-up/shut-down work in through the extension points below
// (see modules.cpp).
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/frame_driver.h"
#include "app/options.h"
#include "app/script.h"
#include "engine/engine.h"
#include "platform/clock.h"

namespace app {

class App {
public:
    explicit App(Options options);
    ~App();

    /// Sets everything up, runs the game or the script, returns the exit code.
    int run();

    const Options& options() const { return options_; }
    engine::Engine& engine() { return *engine_; }
    platform::AdjustableClock& clock() { return *clock_; }
    /// The folder for the profile and downloads (options or the default), set before modules start.
    const std::string& dataDir() const { return dataDir_; }
    void setDataDir(std::string dir) { dataDir_ = std::move(dir); }

    /// Runs one frame around the engine; false when the player closed the window or a signal ended the run.
    bool runFrame();

    // ---- extension points ----
    ScriptSteps& scriptSteps() { return steps_; }
    /// Adds (or replaces) a section of the dump step's JSON line.
    void addDumpSection(const std::string& key, std::function<nlohmann::json()> make);
    /// The dump step's JSON line for a label.
    nlohmann::ordered_json dump(const nlohmann::json& label);
    void setFrameDriver(std::unique_ptr<FrameDriver> driver) { driver_ = std::move(driver); }
    FrameDriver& frameDriver() { return *driver_; }
    /// Runs when the program ends, last registered first.
    void onShutdown(std::function<void()> f) { shutdown_.push_back(std::move(f)); }
    /// Stops start-up: run() returns this code after printing the message.
    void fail(int code, const std::string& message);
    bool failed() const { return failCode_ != 0; }

private:
    int start();
    Options options_;
    std::shared_ptr<platform::AdjustableClock> clock_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<FrameDriver> driver_;
    ScriptSteps steps_;
    std::vector<std::pair<std::string, std::function<nlohmann::json()>>> dumpSections_;
    std::vector<std::function<void()>> shutdown_;
    std::string dataDir_;
    int failCode_ = 0;
    std::string failMessage_;
};

/// Installs every module of the game into the app: services, store, window...
/// Each returns after registering its steps and sections; a failure calls app.fail().
void installModules(App& app);

/// Every GameManager field by name, for dumps.
nlohmann::ordered_json runStateJson();

} // namespace app
