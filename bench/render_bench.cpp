// What a frame costs in the window: the game itself (fortune-stride's own
// modules and frame loop, vsync off) in a 540x960 window under Xvfb with Mesa's
// software GL, the pointer held mid-screen. Each case runs in a process of its
// own, so its peak memory is its own: the scene is loaded and played 120
// frames, then 600 frames are timed one by one (a run that ends is started
// again outside the timing). Beside each case, its floor: a frame's visible
// meshes (at the levels of detail the frame drew them with) pre-merged into
// one static mesh and drawn with one call of the same program, for ten frames
// spread over 600 more of play, each drawn 60 times (the median of the 600).
//   build/release/bench/render_bench   (needs -DFS_BUILD_BENCH=ON; starts Xvfb without a display)
// Counters: frame_ms (median), frame_p90_ms, floor_ms, vs_floor, cpu_ms and floor_cpu_ms (processor time a
// frame, every thread of the process: the work, less stretched by a loaded machine than the wall time),
// main_cpu_ms and floor_main_cpu_ms (the same of the game's own thread, which takes every vertex through llvmpipe's
// vertex stage and sets up and bins every triangle), draw_calls and draw_calls_max per frame, triangles and
// instances (meshes drawn) per frame, peak_MB (the process's high-water mark), rss_start_MB and rss_end_MB (around the
// 600 frames: flat when a level does not grow).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/presentation_module.h"
#include "engine/render/render_system.h"
#include "game/core/game_manager.h"
#include "platform/log.h"
#include "platform/sdl/gl_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "xvfb_display.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWarmFrames = 120;
constexpr int kFrames = 600;
constexpr int kFloorSamples = 10; ///< frames the floor is baked from

/// What a case's process sends back.
struct Figures {
    bool ok = false;
    char error[256] = {};
    double frameMs = 0, frameP90Ms = 0, floorMs = 0;
    double cpuMs = 0, floorCpuMs = 0; ///< processor time a frame, the renderer's threads too
    double mainCpuMs = 0;             ///< processor time a frame of the game's own thread (logic, draw list, vertices)
    double floorMainCpuMs = 0;
    double drawCalls = 0, triangles = 0, floorTriangles = 0, instances = 0;
    int drawCallsMax = 0;
    double peakMb = 0, rssStartMb = 0, rssEndMb = 0;
};

/// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double statusMb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) / 1024.0;
    }
    return 0;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

/// Processor time of the whole process (every thread, user and system) so far, milliseconds: the work a frame
/// takes, which a loaded machine stretches far less than it stretches the frame's wall time.
double cpuMsSoFar() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto toMs = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return toMs(u.ru_utime) + toMs(u.ru_stime);
}

/// Processor time of the calling thread so far, milliseconds.
double threadCpuMsSoFar() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

Figures fail(const std::string& why) {
    Figures f;
    std::snprintf(f.error, sizeof f.error, "%s", why.c_str());
    return f;
}

/// The case itself, in the child process.
Figures play(const std::string& scene, int level, const fs::path& dir) {
    // Nothing from outside may change what is drawn: no ads on screen, no network.
    setenv("FS_ADS_FILL", "0", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const char* url : {"FS_AD_SETTINGS_URL", "FS_HOUSE_ADS_URL", "FS_CONNECTIVITY_URL"}) setenv(url, "http://127.0.0.1:9/", 1);
    const fs::path script = dir / "script.json";
    const std::string hold = R"({"hold": true, "x": 0.5})";
    std::ofstream(script) << R"([{"prefs": {"Level": )" << level << R"(, "isPP": 1}}, {"clock": "2027-03-07T10:00:00"}, {"scene": ")"
                          << scene << R"("}, )" << hold << R"(, {"frames": )" << kWarmFrames << "}]";
    app::Options options;
    options.script = script.string();
    options.dataDir = (dir / "data").string();
    options.seed = 14;
    app::App game(options);
    if (const int code = game.run(); code != 0) return fail("the game's script ended with code " + std::to_string(code));
    const app::WindowParts parts = app::windowParts(game);
    if (!parts.renderer) return fail("no window");
    const glm::vec2 pointer = game.engine().input().mousePosition();

    Figures f;
    std::vector<double> frames, floors;
    long calls = 0, triangles = 0, instances = 0;
    f.rssStartMb = statusMb("VmRSS");
    double cpu = 0, mainCpu = 0;
    auto freshRunIfOver = [&] {
        if (scene == "Game" && GameManager::isGameOver) { // a fresh run, under way before it counts again
            game.engine().loadSceneNow("Game");
            for (int i = 0; i < kWarmFrames; ++i) {
                game.engine().input().setPointer(true, pointer);
                game.runFrame();
            }
        }
    };
    while (static_cast<int>(frames.size()) < kFrames) {
        freshRunIfOver();
        const double c0 = cpuMsSoFar(), m0 = threadCpuMsSoFar();
        const Clock::time_point t0 = Clock::now();
        if (!game.runFrame()) return fail("the window closed");
        frames.push_back(ms(t0, Clock::now()));
        cpu += cpuMsSoFar() - c0;
        mainCpu += threadCpuMsSoFar() - m0;
        const platform::sdl::GlRenderer::FrameStats& s = parts.renderer->lastFrame();
        calls += s.drawCalls;
        triangles += s.triangles;
        instances += s.instances;
        f.drawCallsMax = std::max(f.drawCallsMax, s.drawCalls);
    }
    f.rssEndMb = statusMb("VmRSS");
    f.peakMb = statusMb("VmHWM");

    // The floor comes from frames spread over as much play again (after the timed frames, so its buffers stay
    // out of the peak): every tenth of it, that frame's meshes are baked and drawn a tenth of kFrames times. One
    // frame alone would not do: the last frame of a short level, near its finish, shows half the triangles of
    // its middle.
    double floorCpu = 0, floorMainCpu = 0, floorTriangles = 0;
    for (int sample = 0; sample < kFloorSamples; ++sample) {
        for (int i = 0; i < kFrames / kFloorSamples; ++i) {
            freshRunIfOver();
            if (!game.runFrame()) return fail("the window closed");
        }
        parts.renderer->bakeFloor(engine::RenderSystem::of(game.engine()).drawList());
        const double c0 = cpuMsSoFar(), m0 = threadCpuMsSoFar();
        for (int i = 0; i < kFrames / kFloorSamples; ++i) {
            const Clock::time_point t0 = Clock::now();
            parts.renderer->drawFloor(parts.window->pixelWidth(), parts.window->pixelHeight());
            parts.window->present();
            floors.push_back(ms(t0, Clock::now()));
        }
        floorCpu += cpuMsSoFar() - c0;
        floorMainCpu += threadCpuMsSoFar() - m0;
        floorTriangles += static_cast<double>(parts.renderer->lastFrame().triangles);
    }
    f.floorCpuMs = floorCpu / static_cast<double>(floors.size());
    f.floorMainCpuMs = floorMainCpu / static_cast<double>(floors.size());
    f.floorTriangles = floorTriangles / kFloorSamples;
    f.cpuMs = cpu / kFrames;
    f.mainCpuMs = mainCpu / kFrames;
    f.frameMs = percentile(frames, 0.5);
    f.frameP90Ms = percentile(frames, 0.9);
    f.floorMs = percentile(floors, 0.5);
    f.drawCalls = static_cast<double>(calls) / kFrames;
    f.triangles = static_cast<double>(triangles) / kFrames;
    f.instances = static_cast<double>(instances) / kFrames;
    f.ok = true;
    return f;
}

/// Runs a case in a child process and reads its figures back.
Figures runCase(const std::string& scene, int level) {
    bench::display();
    const fs::path dir = fs::temp_directory_path() / ("fortune-render-" + std::to_string(getpid()));
    fs::create_directories(dir);
    int fds[2];
    if (pipe(fds) != 0) return fail("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
#if defined(__GLIBC__)
        mallopt(M_ARENA_MAX, 2); // as fortune-stride's main() does
#endif
        platform::log::setSink([](platform::log::Level, std::string_view) {});
        const Figures f = play(scene, level, dir);
        (void)!write(fds[1], &f, sizeof f);
        _exit(0);
    }
    close(fds[1]);
    Figures f;
    std::size_t got = 0;
    while (got < sizeof f) {
        const ssize_t n = read(fds[0], reinterpret_cast<char*>(&f) + got, sizeof f - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (got != sizeof f) return fail(WIFSIGNALED(status) ? std::string("the case died of ") + strsignal(WTERMSIG(status)) : "the case sent nothing");
    return f;
}

void report(benchmark::State& state, const std::string& scene, int level) {
    Figures f;
    for (auto _ : state) {
        f = runCase(scene, level);
        if (!f.ok) {
            state.SkipWithError(f.error);
            return;
        }
        state.SetIterationTime(f.frameMs / 1000.0);
    }
    state.counters["frame_ms"] = f.frameMs;
    state.counters["frame_p90_ms"] = f.frameP90Ms;
    state.counters["floor_ms"] = f.floorMs;
    state.counters["cpu_ms"] = f.cpuMs;
    state.counters["floor_cpu_ms"] = f.floorCpuMs;
    state.counters["main_cpu_ms"] = f.mainCpuMs;
    state.counters["floor_main_cpu_ms"] = f.floorMainCpuMs;
    state.counters["vs_floor"] = f.floorMs > 0 ? f.frameMs / f.floorMs : 0;
    state.counters["draw_calls"] = f.drawCalls;
    state.counters["draw_calls_max"] = f.drawCallsMax;
    state.counters["triangles"] = f.triangles;
    state.counters["instances"] = f.instances;
    state.counters["floor_triangles"] = f.floorTriangles;
    state.counters["peak_MB"] = f.peakMb;
    state.counters["rss_start_MB"] = f.rssStartMb;
    state.counters["rss_end_MB"] = f.rssEndMb;
}

void BM_Game(benchmark::State& state) { report(state, "Game", static_cast<int>(state.range(0))); }
void BM_HomeScreen(benchmark::State& state) { report(state, "HomeScreen", 1); }
void BM_LevelSelection(benchmark::State& state) { report(state, "LevelSelection", 14); }

BENCHMARK(BM_Game)->ArgName("level")->Arg(1)->Arg(14)->Arg(30)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeScreen)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelSelection)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
