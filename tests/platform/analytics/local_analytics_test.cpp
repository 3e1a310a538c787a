// The local analytics service: the start-up check on its worker thread, the
// collection switch, and events recorded in the data folder.
#include "platform/analytics/local_analytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using platform::analytics::DependencyStatus;
using platform::analytics::LocalAnalytics;

namespace {

// Checks the analytics service against real files in a temporary folder that is made afresh for
// each test and removed afterwards. Dependency checks answer through a callback on a worker
// thread, so tests call waitForChecks before reading what the callback wrote. Events are read back
// twice, from the service's own name list and from the JSON lines in the file. The adjustable
// clock supplies the recorded times.
class LocalAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("fs-analytics-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<nlohmann::json> lines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "analytics.jsonl");
        std::string line;
        while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    fs::path dir;
    std::shared_ptr<platform::AdjustableClock> clock = std::make_shared<platform::AdjustableClock>();
};

TEST_F(LocalAnalyticsTest, TheCheckCompletesOnAnotherThread) {
    const struct {
        const char* name;
        fs::path file;
        std::optional<DependencyStatus> forced;
        DependencyStatus expected;
    } cases[] = {
        {"writable folder", dir / "analytics.jsonl", std::nullopt, DependencyStatus::Available},
        {"folder under a plain file", dir / "plain" / "analytics.jsonl", std::nullopt,
         DependencyStatus::UnavailablePermission},
        {"forced", dir / "analytics.jsonl", DependencyStatus::UnavailableUpdating, DependencyStatus::UnavailableUpdating},
    };
    // A plain file stands where the second case needs a folder, so its path cannot be created.
    std::ofstream(dir / "plain") << "not a folder";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalAnalytics service(c.file, clock, c.forced);
        std::atomic<int> calls{0};
        std::thread::id where;
        // Starts with a status that no case expects, so a callback that never ran cannot pass for
        // a result.
        DependencyStatus got = DependencyStatus::UnavailableOther;
        service.checkAndFixDependencies([&](DependencyStatus s) {
            got = s;
            where = std::this_thread::get_id();
            ++calls;
        });
        service.waitForChecks();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got, c.expected);
        EXPECT_NE(where, std::this_thread::get_id());
    }
}

TEST_F(LocalAnalyticsTest, AWithdrawnCheckNeverCallsBack) {
    std::atomic<int> calls{0};
    {
        LocalAnalytics service(dir / "analytics.jsonl", clock);
        // Held checks stay pending, which lets withdraw come before the callback without a race.
        service.holdChecks(true);
        // The steps 1, 10 and 100 make the sum tell who called: 10 means only the second check
        // ran.
        const auto ticket = service.checkAndFixDependencies([&](DependencyStatus) { ++calls; });
        service.checkAndFixDependencies([&](DependencyStatus) { calls += 10; });
        service.withdraw(ticket);
        service.waitForChecks();
        EXPECT_EQ(calls, 10);
        service.holdChecks(true);
        service.checkAndFixDependencies([&](DependencyStatus) { calls += 100; });
    } // destroyed with a check still held: withdrawn, and no hang
    EXPECT_EQ(calls, 10);
}

TEST_F(LocalAnalyticsTest, EventsAreRecordedOnlyWhileCollecting) {
    clock->freeze(true);
    clock->set(platform::fromLocal({2027, 3, 7, 10, 0, 0, 0}));
    LocalAnalytics service(dir / "analytics.jsonl", clock);
    // Dropped, not queued: after collection is switched on, the name appears once, from the second
    // call.
    service.logEvent("HomeScreen_reach");
    EXPECT_TRUE(service.eventNames().empty());

    service.setCollectionEnabled(true);
    service.logEvent("HomeScreen_reach");
    service.logEvent("level_up", {{"level", std::int64_t{5}}, {"character", std::string("mrspoon")},
                                  {"hit_accuracy", static_cast<double>(3.14f)}});
    // The refused event must leave no trace, so the file still holds two lines.
    EXPECT_THROW(service.logEvent(""), std::invalid_argument);

    EXPECT_EQ(service.eventNames(), (std::vector<std::string>{"HomeScreen_reach", "level_up"}));
    const auto recorded = lines();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0]["name"], "HomeScreen_reach");
    EXPECT_TRUE(recorded[0]["parameters"].empty());
    EXPECT_EQ(recorded[0]["time"], "2027-03-07T10:00:00.000");
    EXPECT_EQ(recorded[1]["parameters"]["level"], 5);
    EXPECT_EQ(recorded[1]["parameters"]["character"], "mrspoon");
    // 3.14f widened to double is not 3.14, so the expected value goes through the same conversion.
    EXPECT_DOUBLE_EQ(recorded[1]["parameters"]["hit_accuracy"].get<double>(), static_cast<double>(3.14f));
}

} // namespace
