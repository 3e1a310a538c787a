// Runs of the simulator: one run in this process, many on worker processes.
//
// The level's run state (GameManager), the profile (PreferenceStore, PlayerData)
// and the movement's press events are process-wide, as the game has them, so
// two runs cannot share a process at the same time. The workers are forked
// processes: each plays whole runs one after another with the state to
// itself, and writes each result into a slot of shared memory that only it
// fills. Which worker plays a run changes nothing: every run starts from a
// fresh engine, a fresh run state and a seed of its own.
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>

#include "app/simulate.h"
#include "app/simulate_bot.h"
#include "engine/physics/physics_3d.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_manager.h"
#include "game/core/preference_store.h"
#include "game/scenes/scenes.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace app::sim {

namespace {

/// The profile of a simulated player: in memory only, so the bench never
/// touches the player's own profile and a run's writes cost nothing.
class MemoryPreferences final : public platform::Preferences {
public:
    std::int32_t getInt(std::string_view key, std::int32_t d) const override { return get<std::int32_t>(key, d); }
    float getFloat(std::string_view key, float d) const override { return get<float>(key, d); }
    std::string getString(std::string_view key, std::string_view d) const override {
        return get<std::string>(key, std::string(d));
    }
    void setInt(std::string_view key, std::int32_t v) override { values_[std::string(key)] = v; }
    void setFloat(std::string_view key, float v) override { values_[std::string(key)] = v; }
    void setString(std::string_view key, std::string_view v) override { values_[std::string(key)] = std::string(v); }
    void setInts(std::span<const std::pair<std::string_view, std::int32_t>> values) override {
        for (const auto& [k, v] : values) setInt(k, v);
    }
    bool hasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    void deleteKey(std::string_view key) override {
        if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    }
    std::vector<std::pair<std::string, platform::PrefValue>> entries() const override {
        return {values_.begin(), values_.end()};
    }
    void clear() { values_.clear(); }

private:
    template <class T> T get(std::string_view key, T d) const {
        auto it = values_.find(key);
        if (it == values_.end()) return d;
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : d;
    }
    std::map<std::string, platform::PrefValue, std::less<>> values_;
};

std::uint64_t mix(std::uint64_t x) {
    // splitmix64's finaliser: neighbouring inputs give unrelated outputs.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

constexpr double kEndWait = 1.2; // the result is stored 1 s after the finish

/// A run may take at most this much game time: far more than walking the level takes.
double timeLimit(std::int32_t patches) { return 60.0 + 12.0 * patches; }

} // namespace

std::uint64_t runSeed(std::uint64_t seed, std::int32_t level, std::int32_t run) {
    return mix(mix(seed) ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(level)) << 32 |
                            static_cast<std::uint32_t>(run)));
}

namespace {

/// A fresh engine as a run has it: a frozen clock, the screen, the seed and the scene.
void setUp(engine::Engine& e, std::uint64_t seed) {
    auto clock = std::make_shared<platform::AdjustableClock>();
    clock->freeze(true);
    e.setClock(clock);
    e.input().setScreenSize(540, 960);
    e.random().seed(seed);
    e.setDrawsNothing(true); // a run is never drawn: the looks' meshes are left out
    engine::Tweens::of(e);
    engine::UiSystem::of(e);
    engine::Physics3D::of(e);
    e.registerScene("Game", scenes::buildGame);
}

/// Builds the "Game" scene once and throws it away, so that what every run shares and never
/// changes (the asset files read, the interface's pictures painted) is made in this process
/// before the workers fork from it, not once in each worker at its first run.
void prepareSharedData() {
    MemoryPreferences profile;
    const bool hadStore = PreferenceStore::installed();
    platform::Preferences* previous = hadStore ? &PreferenceStore::get() : nullptr;
    PreferenceStore::install(&profile);
    GameManager::resetForTests();
    platform::log::Sink sink = platform::log::setSink([](platform::log::Level, std::string_view) {});
    {
        engine::Engine e;
        setUp(e, 1);
        e.loadSceneNow("Game");
    }
    platform::log::setSink(std::move(sink));
    GameManager::resetForTests();
    PreferenceStore::install(previous);
}

} // namespace

RunResult playRun(std::int32_t level, Policy policy, std::uint64_t seed, LevelFacts* facts, long* frames) {
    MemoryPreferences profile;
    const std::int32_t stored = level - 1;
    profile.setInt("Level", stored);
    profile.setInt("SelectedLevel", stored);
    const bool hadStore = PreferenceStore::installed();
    platform::Preferences* previous = hadStore ? &PreferenceStore::get() : nullptr;
    PreferenceStore::install(&profile);
    GameManager::resetForTests();

    RunResult result;
    {
        engine::Engine e;
        setUp(e, seed);
        e.loadSceneNow("Game");

        engine::GameObject* player = e.findActive("playerParent");
        engine::GameObject* track = e.findActive("Track");
        if (!player || !track) throw std::runtime_error("the \"Game\" scene has no playerParent or Track");
        const float width = static_cast<float>(e.input().screenWidth());
        const float height = static_cast<float>(e.input().screenHeight());
        Bot bot(policy, mix(seed ^ (static_cast<std::uint64_t>(policy) + 1) * 0x2545f4914f6cdd1dull));

        // The first frame lets every item draw its look; the bot then reads the track.
        e.input().setPointer(true, {0.5f * width, 0.5f * height});
        e.frame(1.0f / 60.0f);
        long n = 1;
        bot.see(e, *track, *player);
        // The track holds the patches and the end patch.
        const auto patches = static_cast<std::int32_t>(track->childCount()) - 1;
        if (facts) {
            facts->patches = patches;
            facts->threshold = GameManager::WinningThreshHold;
            facts->richChance = static_cast<float>(std::clamp(GameManager::probablity + 1, 0, 10)) / 10.0f;
            facts->items = bot.things();
        }
        const double start = e.time().time;
        const double limit = start + timeLimit(patches);
        double ended = 0;
        const std::string starsKey = "levelStars" + std::to_string(stored);
        while (e.time().time < limit) {
            if (GameManager::isGameOver) {
                if (ended == 0) ended = e.time().time;
                // A lost run is over at its losing touch; a won one once its result is stored.
                if (GameManager::CurrentMoney < 0 || profile.hasKey(starsKey) || e.time().time > ended + kEndWait) break;
            }
            e.input().setPointer(true, {bot.finger(e) * width, 0.5f * height});
            e.frame(1.0f / 60.0f);
            ++n;
        }
        result.finished = ended != 0;
        result.won = result.finished && GameManager::CurrentMoney >= 0;
        result.points = GameManager::CurrentMoney;
        result.stars = result.won ? profile.getInt(starsKey, 0) : 0;
        result.tier = static_cast<std::int32_t>(GameManager::welthStatus);
        result.touched = bot.touched();
        result.seconds = static_cast<float>((ended != 0 ? ended : e.time().time) - start);
        if (frames) *frames = n;
    }
    GameManager::resetForTests();
    PreferenceStore::install(previous);
    return result;
}

// ---- many runs on worker processes -----------------------------------------

namespace {

struct Slot {
    RunResult result;
    LevelFacts facts;
};

/// The memory the workers share with the parent: counters, then one slot a run.
struct Shared {
    std::atomic<std::int64_t> next{0};
    std::atomic<std::int64_t> done{0};
    std::atomic<int> failed{0};
    char message[512] = {};
    Slot* slots() { return reinterpret_cast<Slot*>(this + 1); }
};
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "the workers count through lock-free atomics");

struct Job {
    std::int32_t level;
    Policy policy;
    std::int32_t run;
};

Job jobAt(const Options& o, std::int64_t i) {
    const auto policies = static_cast<std::int64_t>(o.policies.size());
    const std::int64_t run = i % o.runs;
    const std::int64_t row = i / o.runs;
    return {static_cast<std::int32_t>(o.firstLevel + row / policies),
            o.policies[static_cast<std::size_t>(row % policies)], static_cast<std::int32_t>(run)};
}

[[noreturn]] void work(const Options& o, Shared& shared, std::int64_t total, pid_t parent) {
    // A worker ends with the bench that started it, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) std::_Exit(1);
    // Workers keep the log quiet but for errors: a warning a run would print a thousand times.
    platform::log::setSink([](platform::log::Level level, std::string_view line) {
        if (level == platform::log::Level::Error) std::fprintf(stderr, "fortune-stride simulate: %.*s\n",
                                                               static_cast<int>(line.size()), line.data());
    });
    try {
        for (std::int64_t n; (n = shared.next.fetch_add(1)) < total;) {
            if (shared.failed.load()) break;
            // The longest runs (the last levels) go out first, so no worker is left with one at the end.
            const std::int64_t i = total - 1 - n;
            const Job j = jobAt(o, i);
            Slot& slot = shared.slots()[i];
            slot.result = playRun(j.level, j.policy, runSeed(o.seed, j.level, j.run), &slot.facts);
            shared.done.fetch_add(1);
        }
    } catch (const std::exception& ex) {
        if (shared.failed.exchange(1) == 0) std::snprintf(shared.message, sizeof shared.message, "%s", ex.what());
        std::_Exit(1);
    }
    std::_Exit(0);
}

Row summarise(const Options& o, const Slot* slots, std::int32_t level, Policy policy) {
    Row row;
    row.level = level;
    row.policy = policy;
    row.runs = o.runs;
    row.facts = slots[0].facts;
    row.bestPoints = slots[0].result.points;
    const double n = o.runs;
    for (std::int32_t i = 0; i < o.runs; ++i) {
        const RunResult& r = slots[i].result;
        row.winRate += r.won ? 1 / n : 0;
        row.stars[std::clamp(r.stars, 0, 2)] += 1 / n;
        row.tiers[std::clamp(r.tier, 0, 6)] += 1 / n;
        row.met += r.touched / n;
        row.meanPoints += r.points / n;
        row.bestPoints = std::max(row.bestPoints, r.points);
        row.meanSeconds += r.seconds / n;
        row.unfinished += r.finished ? 0 : 1;
    }
    return row;
}

} // namespace

std::vector<Row> simulate(const Options& o, const Progress& progress) {
    const std::int64_t rows = (static_cast<std::int64_t>(o.lastLevel) - o.firstLevel + 1) *
                              static_cast<std::int64_t>(o.policies.size());
    const std::int64_t total = rows * o.runs;
    const std::size_t bytes = sizeof(Shared) + static_cast<std::size_t>(total) * sizeof(Slot);
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::runtime_error("cannot set aside memory for " + std::to_string(total) + " runs: " + std::strerror(errno));
    auto* shared = new (memory) Shared;
    std::unique_ptr<void, std::function<void(void*)>> unmap(memory, [bytes](void* m) { munmap(m, bytes); });

    int jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    jobs = static_cast<int>(std::min<std::int64_t>(jobs, total));
    prepareSharedData();
    std::fflush(nullptr); // a child must not write out the parent's buffered output again
    std::vector<pid_t> workers;
    const pid_t self = getpid();
    for (int w = 0; w < jobs; ++w) {
        const pid_t pid = fork();
        if (pid == 0) work(o, *shared, total, self);
        if (pid < 0) {
            shared->failed = 1;
            std::snprintf(shared->message, sizeof shared->message, "cannot start a worker: %s", std::strerror(errno));
            break;
        }
        workers.push_back(pid);
    }
    bool crashed = false;
    for (std::size_t alive = workers.size(); alive > 0;) {
        for (pid_t& pid : workers) {
            int status = 0;
            if (pid <= 0 || waitpid(pid, &status, WNOHANG) != pid) continue;
            pid = 0;
            --alive;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) crashed = true;
        }
        if (crashed || shared->failed.load()) {
            for (pid_t pid : workers) {
                if (pid > 0) kill(pid, SIGTERM);
            }
        }
        if (progress) progress(shared->done.load(), total);
        if (alive > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2)); // runs of a short level take a few ms
    }
    if (shared->failed.load() || crashed || shared->done.load() != total) {
        const std::string why = shared->message[0] ? shared->message : "a worker stopped before its runs were done";
        throw std::runtime_error(why);
    }

    std::vector<Row> table;
    table.reserve(static_cast<std::size_t>(rows));
    for (std::int64_t r = 0; r < rows; ++r) {
        const Job j = jobAt(o, r * o.runs);
        table.push_back(summarise(o, shared->slots() + r * o.runs, j.level, j.policy));
    }
    return table;
}

// ---- the command -------------------------------------------------------------

int simulateMain(const std::vector<std::string>& args) {
    const ParseResult parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "fortune-stride simulate: %s\n", parsed.error.c_str());
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    // A bar on a terminal; nothing in a pipe or a log file.
    const bool bar = isatty(STDERR_FILENO) != 0;
    long shown = -1;
    auto progress = [&](long done, long total) {
        if (!bar) return;
        const long width = 40, filled = total ? done * width / total : width;
        if (filled == shown && done != total) return;
        shown = filled;
        std::fprintf(stderr, "\r[%s%s] %ld/%ld runs", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(width - filled), ' ').c_str(), done, total);
        if (done == total) std::fputc('\n', stderr);
    };
    std::vector<Row> rows;
    try {
        rows = simulate(o, progress);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "fortune-stride simulate: %s\n", ex.what());
        return 1;
    }
    std::fputs(formatTable(rows, o.format).c_str(), stdout);
    std::fflush(stdout);
    if (o.plot) {
        std::ofstream out(*o.plot, std::ios::binary | std::ios::trunc);
        out << plotSvg(rows);
        out.close();
        if (!out) {
            std::fprintf(stderr, "fortune-stride simulate: cannot write the plot to %s\n", o.plot->c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace app::sim
