#pragma once
// A headless engine for tests: fixed 1/60 s frames, a frozen adjustable clock,
// a fixed seed, and a fresh run state.
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "platform/clock.h"

namespace testing_support {

class TestEngine {
public:
    TestEngine();
    ~TestEngine();

    engine::Engine& engine() { return *engine_; }
    engine::Engine* operator->() { return engine_.get(); }
    platform::AdjustableClock& clock() { return *clock_; }

    /// Registers a scene and loads it at once.
    void load(const std::string& name, engine::SceneBuilder build);
    void frames(int n = 1);
    /// Runs frames until at least this much game time has passed.
    void run(double seconds);
    /// Presses (or releases) the primary pointer at a fraction of the screen width, mid-height.
    void hold(bool held, float fractionX = 0.5f);

    static constexpr float kStep = 1.0f / 60.0f;

private:
    std::shared_ptr<platform::AdjustableClock> clock_;
    std::unique_ptr<engine::Engine> engine_;
};

/// A fresh empty folder under the system temp folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

/// The id of a process that has ended, so no running process has it (for files named after one).
int endedProcessId();

} // namespace testing_support
