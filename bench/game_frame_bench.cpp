// One frame of the "Game" scene, headless, at stored levels 1, 14, 50, 200 and
// 1000: the logic (contacts, movement, tweens, movers, animation, particles,
// the interface's pointer handling) and the building of the draw list are
// timed apart, and the benchmark's time is both together. Nothing is drawn.
// The character walks with the pointer held, swaying across the lanes, so the
// frames measured are frames of a run being played; a run that ends is
// replaced by a fresh one outside the timing.
//   build/release/bench/game_frame_bench   (needs -DFS_BUILD_BENCH=ON)
// Counters: logic_us, drawlist_us (per frame), colliders, meshes (draw-list
// entries), allocs/frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "alloc_counter.h"
#include "engine/engine.h"
#include "engine/physics/physics_3d.h"
#include "engine/render/render_system.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_manager.h"
#include "game/core/preference_store.h"
#include "game/scenes/scenes.h"
#include "platform/log.h"
#include "platform/store/sqlite_preferences.h"

namespace {

using Clock = std::chrono::steady_clock;

class GameAtLevel {
public:
    explicit GameAtLevel(int level) {
        folder_ = std::filesystem::temp_directory_path() / ("fortune-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        store_ = std::make_unique<platform::SqlitePreferences>(folder_ / platform::kProfileFileName);
        store_->setInt("Level", level);
        PreferenceStore::install(store_.get());
        engine_ = std::make_unique<engine::Engine>();
        engine_->input().setScreenSize(540, 960);
        engine_->random().seed(14);
        engine::Tweens::of(*engine_);
        engine::UiSystem::of(*engine_);
        engine::Physics3D::of(*engine_);
        render_ = &engine::RenderSystem::of(*engine_); // built by hand below, so the two halves time apart
        engine_->registerScene("Game", scenes::buildGame);
        restart();
    }
    ~GameAtLevel() {
        engine_.reset();
        PreferenceStore::install(nullptr);
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    void restart() {
        engine_->loadSceneNow("Game");
        frames_ = 0;
        for (int i = 0; i < 120; ++i) { // under way: walking, tweens and pools warmed up
            logic();
            render_->build();
        }
    }

    void logic() {
        // Sway between the lanes every second or so, as a player does.
        const float x = 0.5f + 0.17f * static_cast<float>((frames_ / 70) % 3 - 1);
        engine_->input().setPointer(true, {x * 540.0f, 480.0f});
        engine_->frame(1.0f / 60.0f);
        ++frames_;
    }

    bool runEnded() const { return GameManager::isGameOver; }
    engine::Engine& engine() { return *engine_; }
    engine::RenderSystem& render() { return *render_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<platform::SqlitePreferences> store_;
    std::unique_ptr<engine::Engine> engine_;
    engine::RenderSystem* render_ = nullptr;
    long frames_ = 0;
};

void BM_GameFrame(benchmark::State& state) {
    platform::log::setSink([](platform::log::Level, std::string_view) {});
    GameAtLevel game(static_cast<int>(state.range(0)));
    const auto* physics = game.engine().system<engine::Physics3D>();
    long long allocations = 0;
    double logicSeconds = 0, drawSeconds = 0;
    for (auto _ : state) {
        if (game.runEnded()) game.restart(); // not counted: the times below are taken by hand
        const long long before = bench::g_allocations;
        const Clock::time_point t0 = Clock::now();
        game.logic();
        const Clock::time_point t1 = Clock::now();
        game.render().build();
        const Clock::time_point t2 = Clock::now();
        allocations += bench::g_allocations - before;
        const double logic = std::chrono::duration<double>(t1 - t0).count();
        const double draw = std::chrono::duration<double>(t2 - t1).count();
        logicSeconds += logic;
        drawSeconds += draw;
        state.SetIterationTime(logic + draw);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["logic_us"] = logicSeconds / n * 1e6;
    state.counters["drawlist_us"] = drawSeconds / n * 1e6;
    state.counters["colliders"] = static_cast<double>(physics->colliderCount());
    state.counters["meshes"] = static_cast<double>(game.render().drawList().meshes.size());
    state.counters["allocs/frame"] = static_cast<double>(allocations) / n;
    platform::log::setSink(nullptr);
}
BENCHMARK(BM_GameFrame)->ArgName("level")->Arg(1)->Arg(14)->Arg(50)->Arg(200)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
