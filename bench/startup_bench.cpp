// Start-up and memory: wall time from starting the process to its first
// presented frame, and the peak resident memory of the whole run, for
// fortune-stride (its first screen, then the RenderCheck test scene for a few
// frames) side by side with a bare SDL2 + GL ES window that only clears and
// presents. The game is measured twice: a later start, with the data folder of
// an earlier one (the profile and the stored shader programs), and a first
// start with an empty one. Bare and game runs alternate, so both meet the same
// load; each row gives the game's figures, the bare window's, the time to the
// test scene's first frame and both as multiples of the bare window's. A run that
// crashes or fails after its first frame is an error, not a figure. Both
// programs run in a window; without a display the benchmark starts its own Xvfb.
//   build/release/bench/startup_bench   (needs -DFS_BUILD_BENCH=ON)
#include <benchmark/benchmark.h>
#include "xvfb_display.h"
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    double firstFrameSeconds = -1; ///< process start to the first presented frame
    double sceneSeconds = -1;      ///< process start to the first presented frame of the test scene
    long peakRssKb = 0;            ///< the child's own high-water mark of resident memory
    int status = 0;
    std::string log;               ///< its standard error
};

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Starts a program, times the marker lines on its standard error, waits for its end.
Run measure(const std::vector<std::string>& argv, const std::string& sceneMarker) {
    Run r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        r.log = std::string("cannot start ") + args[0];
        return r;
    }
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        r.log.append(buf, static_cast<std::size_t>(n));
        if (r.firstFrameSeconds < 0 && r.log.find("first frame presented") != std::string::npos) {
            r.firstFrameSeconds = since(start);
        }
        if (r.sceneSeconds < 0 && !sceneMarker.empty() && r.log.find(sceneMarker) != std::string::npos) {
            r.sceneSeconds = since(start);
        }
    }
    close(fds[0]);
    rusage usage{};
    wait4(pid, &r.status, 0, &usage);
    // The spawned child's own peak: it starts from the benchmark's few megabytes, far below any window's.
    r.peakRssKb = usage.ru_maxrss;
    return r;
}

/// Why a run does not count, or "" when it does: no frame, or a crash or failure after it.
std::string problem(const Run& r) {
    std::string why;
    if (r.firstFrameSeconds < 0) why = "the program did not present a frame (no display?)";
    else if (WIFSIGNALED(r.status)) why = std::string("the program died of signal ") + strsignal(WTERMSIG(r.status));
    else if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0) why = "the program exited with " + std::to_string(WEXITSTATUS(r.status));
    if (why.empty()) return why;
    const std::size_t tail = r.log.size() > 600 ? r.log.size() - 600 : 0;
    return why + "; its standard error ends with: " + r.log.substr(tail);
}

fs::path binDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

/// A program of the build, next to the benchmark or in the build folder's top.
std::string program(const char* name) {
    for (const fs::path& dir : {binDir(), binDir().parent_path()}) {
        if (fs::exists(dir / name)) return (dir / name).string();
    }
    return (binDir() / name).string();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// Each iteration starts the bare window and then the game, one right after the other, so both meet the same
/// load on a busy machine; the ratios are the medians of each pair's own ratio. Times are medians (a busy
/// machine stretches a few runs a lot), memory is the mean peak (which hardly varies).
void report(benchmark::State& state, const std::vector<std::string>& argv, const std::string& sceneMarker,
            const std::function<void()>& beforeEach = {}) {
    bench::display();
    const std::vector<std::string> bare{program("bare_gl_window")};
    std::vector<double> seconds, sceneSeconds, bareSeconds, timeRatios, rssRatios;
    double rssSum = 0, bareRssSum = 0;
    long rssMax = 0;
    for (auto _ : state) {
        const Run b = measure(bare, {});
        if (beforeEach) beforeEach(); // outside the measured time, which is the child's alone
        const Run r = measure(argv, sceneMarker);
        for (const Run* run : {&b, &r}) {
            if (const std::string why = problem(*run); !why.empty()) {
                state.SkipWithError(why.c_str());
                return;
            }
        }
        state.SetIterationTime(r.firstFrameSeconds);
        seconds.push_back(r.firstFrameSeconds);
        sceneSeconds.push_back(r.sceneSeconds);
        bareSeconds.push_back(b.firstFrameSeconds);
        timeRatios.push_back(r.firstFrameSeconds / b.firstFrameSeconds);
        rssRatios.push_back(static_cast<double>(r.peakRssKb) / static_cast<double>(b.peakRssKb));
        rssSum += static_cast<double>(r.peakRssKb);
        bareRssSum += static_cast<double>(b.peakRssKb);
        rssMax = std::max(rssMax, r.peakRssKb);
    }
    const double runs = static_cast<double>(seconds.size());
    if (runs == 0) return;
    state.counters["first_frame_ms"] = median(seconds) * 1000.0;
    state.counters["test_scene_ms"] = median(sceneSeconds) * 1000.0;
    state.counters["bare_ms"] = median(bareSeconds) * 1000.0;
    state.counters["peak_rss_MB"] = rssSum / runs / 1024.0;
    state.counters["peak_rss_max_MB"] = static_cast<double>(rssMax) / 1024.0;
    state.counters["bare_rss_MB"] = bareRssSum / runs / 1024.0;
    // The goal: within 1.5x of the bare window's time and 1.3x of its memory.
    state.counters["time_vs_bare"] = median(timeRatios);
    state.counters["rss_vs_bare"] = median(rssRatios);
}

/// The game's command line for the test scene, with its data in `dir`.
std::vector<std::string> game(const fs::path& dir) {
    std::ofstream(dir / "script.json") << R"([{"scene": "RenderCheck"}, {"frames": 10}])";
    return {program("fortune-stride"), "--verbose", "--data-dir", (dir / "data").string(), "--script",
            (dir / "script.json").string()};
}

constexpr const char* kTestSceneOnScreen = "scene \"RenderCheck\" first presented";

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("fortune-startup-" + std::to_string(getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

/// A player's later start: the data folder (profile, stored shader programs) is there from an earlier one.
void BM_FortuneStride(benchmark::State& state) {
    bench::display();
    TempDir dir;
    const std::vector<std::string> argv = game(dir.path);
    if (const std::string why = problem(measure(argv, {})); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    report(state, argv, kTestSceneOnScreen);
}

/// The very first start: an empty data folder every time.
void BM_FortuneStrideFirstStart(benchmark::State& state) {
    TempDir dir;
    const std::vector<std::string> argv = game(dir.path);
    report(state, argv, kTestSceneOnScreen, [&] {
        std::error_code ec;
        fs::remove_all(dir.path / "data", ec);
    });
}

BENCHMARK(BM_FortuneStride)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FortuneStrideFirstStart)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
