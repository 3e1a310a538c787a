// Start-up and memory: wall time from starting the process to its first
// presented frame, and the peak resident memory of the run, for fortune-stride
// (its first screen, then the RenderCheck test scene for a few frames) side by
// side with a bare SDL2 + GL ES window that only clears and presents. Both run
// in a window; without a display the benchmark starts its own Xvfb.
//   build/release/bench/startup_bench   (needs -DFS_BUILD_BENCH=ON)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    double firstFrameSeconds = -1;
    long peakRssKb = 0;
    bool ok = false;
};

/// Starts a program, times the "first frame presented" line on its standard error, waits for its end.
Run measure(const std::vector<std::string>& argv) {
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
        return r;
    }
    std::string seen;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<std::size_t>(n));
        if (r.firstFrameSeconds < 0 && seen.find("first frame presented") != std::string::npos) {
            r.firstFrameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.peakRssKb = usage.ru_maxrss;
    // The first frame is what is measured; how the run ended afterwards is the game's business.
    r.ok = r.firstFrameSeconds >= 0;
    (void)status;
    return r;
}

fs::path binDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

/// A program of the build, next to the benchmark or in the build folder's top.
std::string program(const char* name) {
    for (const fs::path& dir : {binDir(), binDir().parent_path()}) {
        if (fs::exists(dir / name)) return (dir / name).string();
    }
    return (binDir() / name).string();
}

/// An X server for the benchmark when there is no display.
struct Display {
    pid_t xvfb = -1;
    Display() {
        if (std::getenv("DISPLAY")) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        xvfb = fork();
        if (xvfb == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x1280x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
        close(fds[0]);
        if (!number.empty()) setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    ~Display() {
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
    }
};

Display& display() {
    static Display d;
    return d;
}

void report(benchmark::State& state, const std::vector<std::string>& argv) {
    display();
    double seconds = 0;
    long rss = 0;
    int runs = 0;
    for (auto _ : state) {
        const Run r = measure(argv);
        if (!r.ok) {
            state.SkipWithError("the program did not present a frame (no display? see its standard error)");
            return;
        }
        state.SetIterationTime(r.firstFrameSeconds);
        seconds += r.firstFrameSeconds;
        rss = std::max(rss, r.peakRssKb);
        ++runs;
    }
    state.counters["first_frame_ms"] = runs ? seconds / runs * 1000.0 : 0.0;
    state.counters["peak_rss_MB"] = static_cast<double>(rss) / 1024.0;
}

void BM_BareGlWindow(benchmark::State& state) { report(state, {program("bare_gl_window")}); }

void BM_FortuneStride(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("fortune-startup-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "script.json") << R"([{"scene": "RenderCheck"}, {"frames": 10}])";
    report(state, {program("fortune-stride"), "--verbose", "--data-dir", (dir / "data").string(),
                   "--script", (dir / "script.json").string()});
    std::error_code ec;
    fs::remove_all(dir, ec);
}

BENCHMARK(BM_BareGlWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FortuneStride)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
