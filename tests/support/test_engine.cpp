/*
 * Steps a real engine by hand so tests repeat exactly: the constructor freezes the clock and fixes
 * seed and screen size, load enters a scene, then frames or run advance it by kStep.
 */
#include "support/test_engine.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "game/core/game_manager.h"

namespace testing_support {

TestEngine::TestEngine()
    : clock_(std::make_shared<platform::AdjustableClock>()), engine_(std::make_unique<engine::Engine>()) {
    clock_->freeze(true);
    engine_->setClock(clock_);
    engine_->random().seed(1234);
    engine_->input().setScreenSize(540, 960);
    GameManager::resetForTests();
}

TestEngine::~TestEngine() {
    // The engine goes first, so anything its teardown leaves in GameManager is reset too.
    engine_.reset();
    GameManager::resetForTests();
}

void TestEngine::load(const std::string& name, engine::SceneBuilder build) {
    engine_->registerScene(name, std::move(build));
    engine_->loadSceneNow(name);
}

void TestEngine::frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame(kStep);
}

void TestEngine::run(double seconds) {
    // The 1e-9 slack absorbs rounding that could cost an extra frame; even run(0) steps once.
    const double end = engine_->time().time + seconds - 1e-9;
    do {
        engine_->frame(kStep);
    } while (engine_->time().time < end);
}

void TestEngine::hold(bool held, float fractionX) {
    auto& in = engine_->input();
    in.setPointer(held, {fractionX * in.screenWidth(), in.screenHeight() * 0.5f});
}

TempDir::TempDir() {
    // mkdtemp overwrites the X's in place, hence the mutable string.
    std::string tmpl = (std::filesystem::temp_directory_path() / "fortune-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

int endedProcessId() {
    const pid_t child = ::fork();
    // _exit skips exit handlers and stdio buffers inherited from the parent; waitpid then reaps
    // the child, as a zombie would keep its id.
    if (child == 0) ::_exit(0);
    if (child < 0) std::abort();
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace testing_support
