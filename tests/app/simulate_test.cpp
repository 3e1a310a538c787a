// The level designer's bench: bots playing the real "Game" scene on worker
// processes, the table they add up to, and the command's errors.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/simulate.h"
#include "support/test_engine.h"

namespace {

using app::sim::Policy;

// Tests the bot simulation at three depths: parseOptions alone, app::sim::simulate with
// formatTable on a hand-filled Options, and the whole command through simulateMain. The local
// simulate() wraps that last path and returns the exit code with both captured streams as a
// Command. Tests of bad input read the code and err, while the table is read from out or from the
// Row values directly.
struct Command {
    int code;
    std::string out, err;
};

Command simulate(const std::vector<std::string>& args) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Both captures must be running before this call and both are ended after it, because
    // GoogleTest allows one capturer per stream at a time.
    const int code = app::sim::simulateMain(args);
    std::string out = ::testing::internal::GetCapturedStdout();
    return {code, out, ::testing::internal::GetCapturedStderr()};
}

TEST(SimulateOptionsTest, MalformedOptionsExitTwoNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        // Text that has to occur in the error output: mostly the option's name, sometimes a piece
        // of the message.
        const char* named;
    };
    // Each entry breaks one rule. "5-2" holds two good numbers in the wrong order, 2147483648 is
    // one above the int32 maximum, and "greedy," leaves an empty name after the comma. In the last
    // --levels entry the range itself is accepted, but 2147483647 levels times 2 runs is
    // 4294967294, so the error blames --runs.
    const Case cases[] = {
        {{"--levels", "0-3"}, "--levels"},
        {{"--levels", "5-2"}, "empty range"},
        {{"--levels", "1-3000000000"}, "--levels"}, // beyond int32
        {{"--levels", "2147483648"}, "--levels"},
        {{"--levels", "one-two"}, "--levels"},
        {{"--levels", "1-"}, "--levels"},
        {{"--levels"}, "--levels needs a value"},
        {{"--runs", "0"}, "--runs"},
        {{"--runs", "-4"}, "--runs"},
        {{"--runs", "12x"}, "--runs"},
        {{"--policy", "lucky"}, "--policy"},
        {{"--policy", "greedy,"}, "--policy"},
        {{"--seed", "-1"}, "--seed"},
        {{"--format", "xml"}, "--format"},
        {{"--jobs", "0"}, "--jobs"},
        {{"--plot", ""}, "--plot"},
        {{"--levels", "1-2147483647", "--runs", "2"}, "--runs"}, // more runs than fit
        {{"--fast"}, "\"--fast\""},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const Command r = simulate(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "nothing runs";
    }
}

TEST(SimulateOptionsTest, PoliciesLevelsAndFormatsAreRead) {
    auto parsed = app::sim::parseOptions({"--policy", "straight,greedy,straight", "--levels", "7", "--format", "tsv"});
    ASSERT_EQ(parsed.error, "");
    // The second "straight" is dropped and the order of first mention is kept; a lone level such
    // as 7 becomes both ends of the range.
    EXPECT_EQ(parsed.options.policies, (std::vector<Policy>{Policy::Straight, Policy::Greedy}));
    EXPECT_EQ(parsed.options.firstLevel, 7);
    EXPECT_EQ(parsed.options.lastLevel, 7);
    EXPECT_EQ(parsed.options.format, app::sim::Format::Tsv);
    parsed = app::sim::parseOptions({"--policy", "all"});
    EXPECT_EQ(parsed.options.policies.size(), 4u);
    // 2147483647 levels times 1 run times 1 policy lands exactly on the int32 maximum, the largest
    // total that still fits.
    EXPECT_EQ(app::sim::parseOptions({"--levels", "1-2147483647", "--runs", "1", "--policy", "greedy"}).error, "")
        << "the whole int32 range is a range";
}

TEST(SimulateTest, AFixedSeedGivesTheSameTableOnEveryRunAndWithAnyNumberOfWorkers) {
    app::sim::Options o;
    o.firstLevel = 1;
    o.lastLevel = 2;
    o.runs = 2;
    o.policies = {Policy::Greedy, Policy::Random};
    o.seed = 7;
    o.jobs = 1;
    // The single-worker table is the reference. Comparing the whole JSON text covers the order of
    // the rows as well as their values.
    const std::string one = app::sim::formatTable(app::sim::simulate(o), app::sim::Format::Json);
    // Three workers may finish their runs in a different order, which must not show in the table.
    o.jobs = 3;
    EXPECT_EQ(app::sim::formatTable(app::sim::simulate(o), app::sim::Format::Json), one);
    o.jobs = 1;
    EXPECT_EQ(app::sim::formatTable(app::sim::simulate(o), app::sim::Format::Json), one);
    // Only the seed differs from the run just before, so a changed table can come from nothing
    // else.
    o.seed = 8;
    EXPECT_NE(app::sim::formatTable(app::sim::simulate(o), app::sim::Format::Json), one) << "the seed matters";
}

TEST(SimulateTest, TheGreedyPlayerBeatsTheStraightAndTheRandomOne) {
    app::sim::Options o;
    o.firstLevel = 3;
    o.lastLevel = 4;
    o.runs = 3;
    o.policies = {Policy::Greedy, Policy::Straight, Policy::Random};
    o.jobs = 3;
    const auto rows = app::sim::simulate(o);
    // Two levels times three policies.
    ASSERT_EQ(rows.size(), 6u);
    for (std::size_t level = 0; level < 2; ++level) {
        // Rows are grouped by level, and within a level they follow the order of o.policies.
        // Greedy is therefore at 0 and 3, and the inner loop reaches the other two at offsets 1
        // and 2, up to row 5.
        const app::sim::Row& greedy = rows[level * 3];
        SCOPED_TRACE("level " + std::to_string(greedy.level));
        EXPECT_EQ(greedy.policy, Policy::Greedy);
        EXPECT_EQ(greedy.facts.patches, level == 0 ? 3 : 4);
        EXPECT_EQ(greedy.runs, 3);
        EXPECT_EQ(greedy.unfinished, 0);
        for (std::size_t other : {1, 2}) {
            const app::sim::Row& r = rows[level * 3 + other];
            // Points must lead by more than 500 on average; win rate and the stars entry may tie,
            // since a weaker bot can also reach the top there.
            EXPECT_GT(greedy.meanPoints, r.meanPoints + 500) << app::sim::policyName(r.policy);
            EXPECT_GE(greedy.winRate, r.winRate);
            EXPECT_GE(greedy.stars[2], r.stars[2]);
        }
    }
}

TEST(SimulateTest, TheCommandPrintsTheTableAndDrawsTheChartOrNamesAFileItCannotWrite) {
    testing_support::TempDir dir;
    const std::string chart = dir.path() + "/balance.svg";
    const Command ok = simulate({"--levels", "1", "--runs", "1", "--policy", "straight", "--format", "tsv", "--jobs",
                                 "1", "--plot", chart});
    ASSERT_EQ(ok.code, 0) << ok.err;
    std::istringstream lines(ok.out);
    std::string header, row;
    std::getline(lines, header);
    std::getline(lines, row);
    // rfind with position 0 can match only at the start, making this a prefix test that leaves
    // later columns free.
    EXPECT_EQ(header.rfind("level\tpolicy\tpatches\tthreshold\trich%", 0), 0u) << header;
    EXPECT_EQ(row.rfind("1\tstraight\t1\t500\t90\t", 0), 0u) << row;
    std::stringstream svg;
    svg << std::ifstream(chart).rdbuf();
    EXPECT_EQ(svg.str().rfind("<svg", 0), 0u);
    EXPECT_NE(svg.str().find(">straight</text>"), std::string::npos);

    // The parent folders do not exist, so the chart cannot be opened for writing. That ends with
    // 1, apart from the 2 for malformed options.
    const std::string nowhere = dir.path() + "/no/such/folder/balance.svg";
    const Command bad = simulate({"--levels", "1", "--runs", "1", "--policy", "straight", "--jobs", "1", "--plot", nowhere});
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find(nowhere), std::string::npos) << bad.err;
}

} // namespace
