// Our tweens side by side with tweeny (a header-only tween library, used here
// only as the yardstick): stepping 10,000 running three-float tweens per frame,
// and starting 10,000 tweens. Allocations are counted per frame and per start.
#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>

#include <vector>

#include "alloc_counter.h"
#include "engine/engine.h"
#include "engine/tween/tweens.h"

namespace {

constexpr int kTweens = 10000;
constexpr float kFrame = 1.0f / 60.0f;

// 10,000 objects in a scene, each with a world-position tween that never ends.
struct OurScene {
    engine::Engine engine;
    std::vector<engine::GameObject*> objects;
    // Members are initialized in declaration order, so engine has to stay above this reference,
    // which is obtained from it.
    engine::Tweens& tweens = engine::Tweens::of(engine);

    OurScene() {
        // The callback fills objects when the scene is loaded, so the load below must come before
        // anything indexes them.
        engine.registerScene("bench", [this](engine::Engine& e) {
            for (int i = 0; i < kTweens; ++i) objects.push_back(&e.create("o"));
        });
        engine.loadSceneNow("bench");
    }
};

void BM_Ours_Step10k(benchmark::State& state) {
    OurScene s;
    for (int i = 0; i < kTweens; ++i) {
        // Durations run from 1.0 s to 1.6 s (i % 7 is 0 to 6), so the ping-pong tweens do not all
        // turn round on the same frame.
        s.tweens.move(*s.objects[i], {10.0f, 20.0f, 30.0f + i}, 1.0f + (i % 7) * 0.1f).setLoopPingPong();
    }
    // One step before the count starts keeps any first-step work out of both the timing and the
    // allocation figure.
    s.tweens.tweenStep(kFrame);
    const long long before = bench::g_allocations;
    for (auto _ : state) s.tweens.tweenStep(kFrame);
    state.counters["allocs/frame"] =
        benchmark::Counter(double(bench::g_allocations - before) / double(state.iterations()));
    // A rate divides the count by the elapsed seconds, and kInvert turns that into seconds per
    // tween. For example, 100 frames in 0.05 s are 1,000,000 tween steps, or 50 ns each.
    state.counters["ns/tween"] = benchmark::Counter(double(state.iterations()) * kTweens,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(s.objects[kTweens / 2]->transform().position());
}

// tweeny computes the values; a game then writes them where they belong. Both
// forms are measured: the values alone, and written into the same objects.
void BM_Tweeny_Step10k(benchmark::State& state, bool writeToObjects) {
    // The scene is built for both forms, so they differ only in where the values are written.
    OurScene s;
    std::vector<tweeny::tween<float, float, float>> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        // Long enough never to finish during the run (tweeny has no endless loop).
        tweens.push_back(tweeny::from(0.0f, 0.0f, 0.0f).to(10.0f, 20.0f, 30.0f + i).during(1000000000));
    }
    std::vector<glm::vec3> values(kTweens);
    const long long before = bench::g_allocations;
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i) {
            // An integer argument advances by time units, while a float would mean a fraction of
            // the whole tween. At 16 per frame, the duration of 1,000,000,000 lasts 62,500,000
            // frames.
            const auto& v = tweens[i].step(16);
            if (writeToObjects) {
                s.objects[i]->transform().setPosition({v[0], v[1], v[2]});
            } else {
                values[i] = {v[0], v[1], v[2]};
            }
        }
        // Forces the pending writes out to memory each frame, so the compiler cannot drop values
        // that the next frame overwrites.
        benchmark::ClobberMemory();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(double(bench::g_allocations - before) / double(state.iterations()));
    state.counters["ns/tween"] = benchmark::Counter(double(state.iterations()) * kTweens,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(values.data());
}

void BM_Ours_Start10k(benchmark::State& state) {
    OurScene s;
    std::vector<engine::TweenId> ids(kTweens);
    // One round first grows the pool to 10,000; the measured rounds reuse it.
    for (int i = 0; i < kTweens; ++i) ids[i] = s.tweens.move(*s.objects[i], {1.0f, 1.0f, 1.0f}, 1.0f).id();
    for (engine::TweenId id : ids) s.tweens.cancel(id);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::g_allocations;
        for (int i = 0; i < kTweens; ++i) {
            ids[i] = s.tweens.move(*s.objects[i], {10.0f, 20.0f, 30.0f}, 1.0f)
                         .setEase(engine::TweenType::OutQuad)
                         .setDelay(0.1f)
                         .id();
        }
        // Only the starts are counted; whatever the cancelling below allocates falls outside the
        // before and after readings.
        allocations += bench::g_allocations - before;
        state.PauseTiming();
        // Cancelling between rounds keeps the number of live tweens at 10,000; otherwise every
        // round would add as many again. The pause keeps this out of the timing.
        for (engine::TweenId id : ids) s.tweens.cancel(id);
        state.ResumeTiming();
    }
    // Divides by every start made: 3 rounds with 30,000 allocations would give 1 per start.
    state.counters["allocs/start"] = benchmark::Counter(double(allocations) / (double(state.iterations()) * kTweens));
    state.counters["ns/start"] = benchmark::Counter(double(state.iterations()) * kTweens,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Tweeny_Start10k(benchmark::State& state) {
    std::vector<tweeny::tween<float, float, float>> tweens;
    // Room for a full round is reserved up front, and clear() keeps the capacity, so the vector
    // never reallocates while being measured.
    tweens.reserve(kTweens);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench::g_allocations;
        for (int i = 0; i < kTweens; ++i) {
            // during and via both apply to the point added by the preceding to, so they must
            // follow it.
            tweens.push_back(tweeny::from(0.0f, 0.0f, 0.0f).to(10.0f, 20.0f, 30.0f).during(1000).via(tweeny::easing::quadraticOut));
        }
        allocations += bench::g_allocations - before;
        state.PauseTiming();
        tweens.clear();
        state.ResumeTiming();
    }
    state.counters["allocs/start"] = benchmark::Counter(double(allocations) / (double(state.iterations()) * kTweens));
    state.counters["ns/start"] = benchmark::Counter(double(state.iterations()) * kTweens,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_Ours_Step10k)->Unit(benchmark::kMicrosecond);
// The captured argument becomes writeToObjects, and the label is appended to the benchmark's name,
// so the two forms are reported and can be filtered separately.
BENCHMARK_CAPTURE(BM_Tweeny_Step10k, values, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Tweeny_Step10k, into_objects, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ours_Start10k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tweeny_Start10k)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
