// What the simulator costs, beside what the game's frames cost.
//
// BM_GameFrame/L: one frame of "Game" at level L measured as game_frame_bench
// measures level 14 (headless, logic only, the pointer held and swaying across
// the lanes; the scene is loaded outside the timing), in an engine that draws
// nothing, as a simulated run's is, so both play the same scene.
// BM_GameFrameAsPlayed/L: the same frame as the game plays it and game_frame_bench
// times it: its looks built, logic and draw list.
// BM_SimulatedRun/L: one whole simulated run of level L by the greedy bot: a
// fresh engine, the scene's load, the bot's looks ahead and every frame. Its
// "s/frame" counter is the run's time over its frames; the goal is within
// 1.2 x BM_GameFrameAsPlayed's time for the same level (and BM_GameFrame's,
// the stricter yardstick, shows what a run adds to a frame that draws nothing).
// BM_Simulate/jobs: levels 1-8, 4 policies, 3 runs each on that many worker
// processes (real time); the goal is jobs x 0.8 times as fast as with one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "alloc_counter.h"
#include "app/simulate.h"
#include "engine/engine.h"
#include "engine/physics/physics_3d.h"
#include "engine/render/render_system.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_manager.h"
#include "game/core/preference_store.h"
#include "game/scenes/scenes.h"
#include "platform/log.h"

namespace {

/// The profile a benchmark plays from: in memory, the level and nothing else.
class LevelOnly final : public platform::Preferences {
public:
    explicit LevelOnly(std::int32_t level) : level_(level) {}
    std::int32_t getInt(std::string_view key, std::int32_t d) const override { return key == "Level" ? level_ : d; }
    float getFloat(std::string_view, float d) const override { return d; }
    std::string getString(std::string_view, std::string_view d) const override { return std::string(d); }
    void setInt(std::string_view, std::int32_t) override {}
    void setFloat(std::string_view, float) override {}
    void setString(std::string_view, std::string_view) override {}
    void setInts(std::span<const std::pair<std::string_view, std::int32_t>>) override {}
    bool hasKey(std::string_view key) const override { return key == "Level"; }
    void deleteKey(std::string_view) override {}
    std::vector<std::pair<std::string, platform::PrefValue>> entries() const override { return {}; }

private:
    std::int32_t level_;
};

void quiet() {
    platform::log::setSink([](platform::log::Level, std::string_view) {});
}

void gameFrame(benchmark::State& state, bool asPlayed) {
    quiet();
    const auto level = static_cast<std::int32_t>(state.range(0));
    LevelOnly profile(level - 1);
    PreferenceStore::install(&profile);
    auto e = std::make_unique<engine::Engine>();
    e->input().setScreenSize(540, 960);
    e->random().seed(14);
    e->setDrawsNothing(!asPlayed); // else built as a simulated run builds it
    engine::Tweens::of(*e);
    engine::UiSystem::of(*e);
    engine::Physics3D::of(*e);
    engine::RenderSystem* render = asPlayed ? &engine::RenderSystem::of(*e) : nullptr;
    e->registerScene("Game", scenes::buildGame);
    long frames = 0;
    std::chrono::steady_clock::time_point lastLogicEnd;
    auto frame = [&] {
        const float x = 0.5f + 0.17f * static_cast<float>((frames / 70) % 3 - 1);
        e->input().setPointer(true, {x * 540.0f, 480.0f});
        e->frame(1.0f / 60.0f);
        if (render) {
            lastLogicEnd = std::chrono::steady_clock::now();
            render->build();
        }
        ++frames;
    };
    auto restart = [&] {
        e->loadSceneNow("Game");
        frames = 0;
        for (int i = 0; i < 120; ++i) frame();
    };
    restart();
    double logicSeconds = 0; // the frame without its draw list, where there is one
    for (auto _ : state) {
        if (GameManager::isGameOver) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
        if (!render) {
            frame();
            continue;
        }
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        logicSeconds += std::chrono::duration<double>(lastLogicEnd - t0).count();
    }
    if (render) state.counters["logic_us"] = logicSeconds / static_cast<double>(state.iterations()) * 1e6;
    e.reset();
    PreferenceStore::install(nullptr);
    GameManager::resetForTests();
    platform::log::setSink(nullptr);
}

void BM_GameFrame(benchmark::State& state) { gameFrame(state, false); }
void BM_GameFrameAsPlayed(benchmark::State& state) { gameFrame(state, true); }

void BM_SimulatedRun(benchmark::State& state) {
    quiet();
    const auto level = static_cast<std::int32_t>(state.range(0));
    long frames = 0, runs = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        long n = 0;
        benchmark::DoNotOptimize(app::sim::playRun(level, app::sim::Policy::Greedy, seed++, nullptr, &n));
        frames += n;
        ++runs;
    }
    state.counters["frames/run"] = benchmark::Counter(double(frames) / double(runs));
    // Seconds of CPU a frame of the run (u = microseconds).
    state.counters["s/frame"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    platform::log::setSink(nullptr);
}

void BM_Simulate(benchmark::State& state) {
    app::sim::Options o;
    o.firstLevel = 1;
    o.lastLevel = 8;
    o.runs = 3;
    o.jobs = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(app::sim::simulate(o));
    state.counters["runs"] = benchmark::Counter(8.0 * 4 * 3);
}

// Each level's frame and run side by side, so they meet the machine in the same state.
BENCHMARK(BM_GameFrame)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameAsPlayed)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulatedRun)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrame)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameAsPlayed)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulatedRun)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrame)->Arg(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameAsPlayed)->Arg(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulatedRun)->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrame)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameAsPlayed)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulatedRun)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Simulate)->DenseRange(1, 6)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
