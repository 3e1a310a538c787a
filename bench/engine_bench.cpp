// The engine's frame against the floor for this design (a bare loop of the same
// virtual calls), routine start and resume, and event raise.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "engine/component.h"
#include "engine/event.h"

namespace {

// ---- the floor: the same 600 virtual update calls over a contiguous array ----
// Two types, as in the engine scene; a single type would let the compiler
// guess the target and inline it, which no engine can do.
struct BareBase {
    virtual ~BareBase() = default;
    virtual void update() = 0;
};
struct BareA final : BareBase {
    int n = 0;
    void update() override { benchmark::DoNotOptimize(++n); }
};
struct BareB final : BareBase {
    int n = 0;
    void update() override { benchmark::DoNotOptimize(++n); }
};

// grouped: 300 of one type, then 300 of the other (the engine's call order);
// interleaved: alternating, as a naive per-object loop would call them.
void bareLoop(benchmark::State& state, bool grouped) {
    std::vector<BareA> as(300);
    std::vector<BareB> bs(300);
    std::vector<BareBase*> ptrs;
    for (int i = 0; i < 300; ++i) {
        if (grouped) {
            ptrs.push_back(&as[i]);
        } else {
            ptrs.push_back(&as[i]);
            ptrs.push_back(&bs[i]);
        }
    }
    if (grouped) {
        for (auto& b : bs) ptrs.push_back(&b);
    }
    for (auto _ : state) {
        for (BareBase* p : ptrs) p->update();
        benchmark::ClobberMemory();
    }
}
void BM_BareLoop600(benchmark::State& state) { bareLoop(state, true); }
void BM_BareLoop600Interleaved(benchmark::State& state) { bareLoop(state, false); }
BENCHMARK(BM_BareLoop600);
BENCHMARK(BM_BareLoop600Interleaved);

// ---- one engine frame: 300 objects with two updating components each ----
struct Spinner : engine::Component {
    int n = 0;
    void update() override { benchmark::DoNotOptimize(++n); }
};
struct Counter : engine::Component {
    int n = 0;
    void update() override { benchmark::DoNotOptimize(++n); }
};

void BM_EngineFrame300x2(benchmark::State& state) {
    engine::Engine e;
    e.registerScene("Bench", [](engine::Engine& en) {
        for (int i = 0; i < 300; ++i) {
            auto& o = en.create("Thing");
            o.add<Spinner>();
            o.add<Counter>();
        }
    });
    e.loadSceneNow("Bench");
    e.frame(1.0f / 60.0f);
    const long long before = bench::g_allocations;
    for (auto _ : state) e.frame(1.0f / 60.0f);
    state.counters["allocs/frame"] =
        benchmark::Counter(double(bench::g_allocations - before) / double(state.iterations()));
}
BENCHMARK(BM_EngineFrame300x2);

// ---- leaving a scene whose components never started (quitting right after a big load) ----
// Time per component should stay flat as the scene grows: leaving the pending-start list costs no search.
void BM_LeaveUnstartedScene(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    engine::Engine e;
    e.registerScene("Big", [n](engine::Engine& en) {
        for (int i = 0; i < n; ++i) en.create("Thing").add<Spinner>();
    });
    e.registerScene("Empty", [](engine::Engine&) {});
    for (auto _ : state) {
        state.PauseTiming();
        e.loadSceneNow("Big");
        state.ResumeTiming();
        e.loadSceneNow("Empty");
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LeaveUnstartedScene)->Arg(1000)->Arg(10000)->Arg(50000);

// ---- routines ----
struct Host : engine::Component {
    engine::Routine loop() {
        for (;;) co_await engine::nextFrame();
    }
    engine::Routine once() { co_await engine::nextFrame(); }
};

void BM_RoutineResume(benchmark::State& state) {
    engine::Engine e;
    e.registerScene("Bench", [](engine::Engine& en) { en.create("Host").add<Host>(); });
    e.loadSceneNow("Bench");
    Host* h = e.findActive("Host")->get<Host>();
    const int n = 1000;
    for (int i = 0; i < n; ++i) h->startRoutine(h->loop());
    std::uint64_t frame = 1;
    double now = 0;
    for (auto _ : state) e.routines().resumeDue(now += 0.016, ++frame);
    state.SetItemsProcessed(state.iterations() * n); // items/s -> time per resume
    state.counters["ns/resume"] =
        benchmark::Counter(double(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume);

void BM_RoutineStartStop(benchmark::State& state) {
    engine::Engine e;
    e.registerScene("Bench", [](engine::Engine& en) { en.create("Host").add<Host>(); });
    e.loadSceneNow("Bench");
    Host* h = e.findActive("Host")->get<Host>();
    for (int i = 0; i < 64; ++i) h->stopRoutine(h->startRoutine(h->once())); // warm the pools
    const long long before = bench::g_allocations;
    for (auto _ : state) h->stopRoutine(h->startRoutine(h->once()));
    state.counters["allocs/start"] =
        benchmark::Counter(double(bench::g_allocations - before) / double(state.iterations()));
}
BENCHMARK(BM_RoutineStartStop);

// ---- events ----
struct Listener {
    int n = 0;
    void hit() { benchmark::DoNotOptimize(++n); }
};

void BM_EventRaise(benchmark::State& state) {
    engine::Event<> ev;
    std::vector<Listener> ls(static_cast<std::size_t>(state.range(0)));
    for (auto& l : ls) ev.add(&l, &Listener::hit);
    for (auto _ : state) ev.raise();
}
BENCHMARK(BM_EventRaise)->Arg(1)->Arg(8);

} // namespace

BENCHMARK_MAIN();
