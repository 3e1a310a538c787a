// One frame of the "Game" scene at stored level 14 (18 patches and the end
// patch), headless and logic only: contacts, movement, tweens, movers,
// animation, particles and the interface's pointer handling; no drawing.
// The character walks with the pointer held, swaying across the lanes, so the
// frames measured are frames of a run being played; a run that ends is
// replaced by a fresh one outside the timing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "alloc_counter.h"
#include "engine/engine.h"
#include "engine/physics/physics_3d.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_manager.h"
#include "game/core/preference_store.h"
#include "game/scenes/scenes.h"
#include "platform/log.h"
#include "platform/store/sqlite_preferences.h"

namespace {

class GameAtLevel14 {
public:
    GameAtLevel14() {
        folder_ = std::filesystem::temp_directory_path() / ("fortune-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        store_ = std::make_unique<platform::SqlitePreferences>(folder_ / platform::kProfileFileName);
        store_->setInt("Level", 14);
        PreferenceStore::install(store_.get());
        engine_ = std::make_unique<engine::Engine>();
        engine_->input().setScreenSize(540, 960);
        engine_->random().seed(14);
        engine::Tweens::of(*engine_);
        engine::UiSystem::of(*engine_);
        engine::Physics3D::install(*engine_);
        engine_->registerScene("Game", scenes::buildGame);
        restart();
    }
    ~GameAtLevel14() {
        engine_.reset();
        PreferenceStore::install(nullptr);
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    void restart() {
        engine_->loadSceneNow("Game");
        frames_ = 0;
        for (int i = 0; i < 120; ++i) frame(); // under way: walking, tweens and pools warmed up
    }

    void frame() {
        // Sway between the lanes every second or so, as a player does.
        const float x = 0.5f + 0.17f * static_cast<float>((frames_ / 70) % 3 - 1);
        engine_->input().setPointer(true, {x * 540.0f, 480.0f});
        engine_->frame(1.0f / 60.0f);
        ++frames_;
    }

    bool runEnded() const { return GameManager::isGameOver; }
    engine::Engine& engine() { return *engine_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<platform::SqlitePreferences> store_;
    std::unique_ptr<engine::Engine> engine_;
    long frames_ = 0;
};

void BM_GameFrameLevel14(benchmark::State& state) {
    platform::log::setSink([](platform::log::Level, std::string_view) {});
    GameAtLevel14 game;
    const auto* physics = game.engine().system<engine::Physics3D>();
    long long allocations = 0;
    for (auto _ : state) {
        if (game.runEnded()) {
            state.PauseTiming();
            game.restart();
            state.ResumeTiming();
        }
        const long long before = bench::g_allocations;
        game.frame();
        allocations += bench::g_allocations - before;
    }
    state.counters["colliders"] = benchmark::Counter(static_cast<double>(physics->colliderCount()));
    state.counters["allocs/frame"] = benchmark::Counter(double(allocations) / double(state.iterations()));
    platform::log::setSink(nullptr);
}
BENCHMARK(BM_GameFrameLevel14)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
