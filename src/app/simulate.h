#pragma once
// `fortune-stride simulate`: the level designer's bench. Bot players play the
// real "Game" scene headless, through the input a player gives (the held
// pointer and where it is across the screen), on worker processes, and the
// runs are summed up per level and kind of player.
//
// Sections: options; one run; the table of many runs; reports; the command.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app::sim {

// ---- options ----------------------------------------------------------------

/// How a bot plays: greedy steers for the nearest reachable rich item, cautious
/// keeps clear of poor items and pickpockets first, random changes lane at
/// random, straight holds the centre.
enum class Policy { Greedy, Random, Straight, Cautious };
inline constexpr Policy kAllPolicies[] = {Policy::Greedy, Policy::Cautious, Policy::Random, Policy::Straight};
const char* policyName(Policy p);

enum class Format { Text, Tsv, Json };

struct Options {
    std::int32_t firstLevel = 1; ///< level numbers as the grid shows them, from 1
    std::int32_t lastLevel = 10;
    std::int32_t runs = 20; ///< runs per level and policy
    std::vector<Policy> policies{std::begin(kAllPolicies), std::end(kAllPolicies)};
    std::uint64_t seed = 1;
    Format format = Format::Text;
    std::optional<std::string> plot; ///< SVG file for the chart
    int jobs = 0;                    ///< worker processes; 0 = one per core
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error; ///< empty when the line was understood; names the option otherwise
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();

// ---- one run ----------------------------------------------------------------

/// What one run ended with. Plain data: workers hand it over in shared memory.
struct RunResult {
    bool won = false;
    bool finished = false;     ///< ended by the finish or by the points, not by the time limit
    std::int32_t points = 0;   ///< the points at the end
    std::int32_t stars = 0;    ///< as the level result stored them; 0 for a lost run
    std::int32_t tier = 0;     ///< welthStatus at the end
    std::int32_t touched = 0;  ///< items and pickpockets touched
    float seconds = 0;         ///< game time from the first hold to the end of the run
};

/// Facts of a level as the game lays it out.
struct LevelFacts {
    std::int32_t patches = 0;
    std::int32_t threshold = 0;
    float richChance = 0; ///< 0..1
    std::int32_t items = 0; ///< track items and pickpockets on the track
};

/// Plays one run of a level (grid number, from 1) in this process: a fresh
/// engine, the "Game" scene and a bot at the pointer. The process's run state
/// and preference store are taken over for the run, so call it only where
/// nothing else uses them (a worker process, a test). Frames counts the
/// frames it ran.
RunResult playRun(std::int32_t level, Policy policy, std::uint64_t seed, LevelFacts* facts = nullptr,
                  long* frames = nullptr);

/// The seed of run `run` of a level: every policy meets the same draws.
std::uint64_t runSeed(std::uint64_t seed, std::int32_t level, std::int32_t run);

// ---- the table of many runs -------------------------------------------------

struct Row {
    std::int32_t level = 0;
    Policy policy = Policy::Greedy;
    LevelFacts facts;
    std::int32_t runs = 0;
    double winRate = 0;
    double stars[3] = {0, 0, 0}; ///< shares of all runs; a lost run counts as no stars
    double tiers[7] = {};        ///< shares of the tier at the end, Poor to Bling
    double met = 0;              ///< mean items and pickpockets touched
    double meanPoints = 0;
    std::int32_t bestPoints = 0;
    double meanSeconds = 0;
    std::int32_t unfinished = 0; ///< runs cut off by the time limit
};

/// Called now and then with runs done and runs in all.
using Progress = std::function<void(long done, long total)>;

/// Plays every run of the options on worker processes (fork) and sums them up
/// per level and policy, in level then policy order. The table depends only on
/// the options' levels, runs, policies and seed, never on the number of
/// workers. Throws std::runtime_error when a worker fails.
std::vector<Row> simulate(const Options& options, const Progress& progress = {});

// ---- reports ----------------------------------------------------------------

std::string formatTable(const std::vector<Row>& rows, Format format);
/// Win rate and star shares per level, one panel per policy, as SVG.
std::string plotSvg(const std::vector<Row>& rows);

// ---- the command ------------------------------------------------------------

/// `fortune-stride simulate ARGS...`: returns the exit code (2 bad options, 1 a
/// failure such as an unwritable plot file, 0 done).
int simulateMain(const std::vector<std::string>& args);

} // namespace app::sim
