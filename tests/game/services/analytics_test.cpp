// Analytics start-up and the logging rule, the five event operations, and the
// consent checker's hand-over to the home screen.
#include "game/services/analytics_sign_in_handler.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "game/services/att_checker.h"
#include "services_fixture.h"

using platform::analytics::DependencyStatus;

namespace {

// Runs the analytics handler in a small scene and reads the outcome from the service's own list of
// event names and from the JSON lines it writes to analytics.jsonl. loadSignIn starts a check;
// holdChecks and waitForChecks then fix whether an event comes before or after its completion, so
// no test depends on timing. The isInitialize flag is static and outlives a scene, which is why
// one test loads the handler twice. The consent checker test at the end needs only the scene
// clock.
class AnalyticsTest : public ServicesTest {
protected:
    void loadSignIn() {
        // Tests that must hold the check install the services themselves first; a second call in
        // one test reuses them.
        if (!services) installServices();
        game.load("First", [](engine::Engine& e) { e.create("AnalyticsSignInHandler").add<AnalyticsSignInHandler>(); });
        game.frames(1); // the handler starts: its check is under way
    }
    // Each line is parsed as its own document. A missing file gives an empty list, while a
    // malformed line throws and fails the test.
    std::vector<nlohmann::ordered_json> recorded() const {
        std::vector<nlohmann::ordered_json> out;
        std::ifstream in(dataDir() / "analytics.jsonl");
        std::string line;
        while (std::getline(in, line)) out.push_back(nlohmann::ordered_json::parse(line));
        return out;
    }
};

TEST_F(AnalyticsTest, AScreenBeforeTheCheckLogsNothingAndAfterItLogs) {
    installServices();
    // The hold has to come before the load, because the handler's first frame already starts the
    // check.
    analytics().holdChecks(true);
    loadSignIn();
    game.frames(3);
    EXPECT_FALSE(AnalyticsSignInHandler::isInitialize);
    AnalyticsSignInHandler::LogEvent("HomeScreen_reach"); // the home screen starting too early
    analytics().waitForChecks();
    EXPECT_TRUE(AnalyticsSignInHandler::isInitialize);
    EXPECT_TRUE(analytics().collecting());
    AnalyticsSignInHandler::LogEvent("HomeScreen_reach"); // entered again
    AnalyticsSignInHandler::LogEvent("LevelSelection_reach");
    // Three calls leave two names: the event logged before the check completed is dropped, not
    // queued for later.
    EXPECT_EQ(analytics().eventNames(), (std::vector<std::string>{"HomeScreen_reach", "LevelSelection_reach"}));
    const auto lines = recorded();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "HomeScreen_reach");
    EXPECT_TRUE(lines[0]["parameters"].empty());
    EXPECT_TRUE(lines[0]["time"].is_string());
}

TEST_F(AnalyticsTest, AFailedCheckLogsNothingEverAndNamesTheStatus) {
    forcedAnalyticsStatus = DependencyStatus::UnavailableDisabled;
    loadSignIn();
    analytics().waitForChecks();
    game.frames(2);
    EXPECT_FALSE(AnalyticsSignInHandler::isInitialize);
    auto* handler = game->findFirstActive<AnalyticsSignInHandler>();
    EXPECT_EQ(handler->dependencyStatus.load(), DependencyStatus::UnavailableDisabled);
    AnalyticsSignInHandler::LogEvent("HomeScreen_reach");
    EXPECT_TRUE(analytics().eventNames().empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("UnavailableDisabled"), std::string::npos) << errors[0];
}

TEST_F(AnalyticsTest, AnotherStartResetsTheFlagUntilItsCheckCompletes) {
    loadSignIn();
    analytics().waitForChecks();
    ASSERT_TRUE(AnalyticsSignInHandler::isInitialize);
    // The first check is over by now, so the hold catches only the second handler's check.
    analytics().holdChecks(true);
    loadSignIn(); // the scene again
    game.frames(2);
    EXPECT_FALSE(AnalyticsSignInHandler::isInitialize);
    analytics().waitForChecks();
    EXPECT_TRUE(AnalyticsSignInHandler::isInitialize);
}

TEST_F(AnalyticsTest, AHandlerGoneBeforeItsCheckCompletesIsNeverCalledBack) {
    installServices();
    analytics().holdChecks(true);
    loadSignIn();
    game.frames(2);
    // Loading another scene removes the handler while its check is still held.
    game.load("Next", [](engine::Engine& e) { e.create("Other"); });
    game.frames(1);
    analytics().waitForChecks(); // the withdrawn check reaches no destroyed component
    EXPECT_FALSE(AnalyticsSignInHandler::isInitialize);
}

TEST_F(AnalyticsTest, TheFiveEventOperationsRecordTheirParameters) {
    loadSignIn();
    analytics().waitForChecks();
    auto* h = game->findFirstActive<AnalyticsSignInHandler>();
    h->AnalyticsLogin();
    h->AnalyticsProgress();
    h->AnalyticsScore();
    h->AnalyticsGroupJoin();
    h->AnalyticsLevelUp();
    const auto lines = recorded();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["name"], "login");
    EXPECT_EQ(lines[1]["name"], "progress");
    // The value is a float widened to double, so it is compared with 0.4f widened the same way;
    // the double literal 0.4 differs by more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(lines[1]["parameters"]["percent"].get<double>(), static_cast<double>(0.4f));
    EXPECT_EQ(lines[2]["name"], "post_score");
    EXPECT_EQ(lines[2]["parameters"]["score"], 42);
    EXPECT_EQ(lines[3]["parameters"]["group_id"], "spoon_welders");
    EXPECT_EQ(lines[4]["name"], "level_up");
    const auto& p = lines[4]["parameters"];
    ASSERT_EQ(p.size(), 3u);
    // This needs ordered_json: plain json sorts its keys and would put "character" first.
    EXPECT_EQ(p.begin().key(), "level"); // parameters keep their order
    EXPECT_EQ(p["level"], 5);
    EXPECT_EQ(p["character"], "mrspoon");
    EXPECT_DOUBLE_EQ(p["hit_accuracy"].get<double>(), static_cast<double>(3.14f));
}

TEST_F(AnalyticsTest, TheConsentCheckerOpensTheHomeScreenOnceAfterFiveSeconds) {
    int homeLoads = 0;
    game->registerScene("HomeScreen", [&](engine::Engine& e) {
        ++homeLoads;
        e.create("Home");
    });
    game.load("First", [](engine::Engine& e) { e.create("ATTChecker").add<ATTChecker>(); });
    game.run(4.9);
    EXPECT_EQ(homeLoads, 0);
    // 4.9 + 0.2 = 5.1 seconds, which leaves a tenth on either side of the mark for the frame
    // steps.
    game.run(0.2);
    EXPECT_EQ(homeLoads, 1);
    EXPECT_EQ(game->activeScene(), "HomeScreen");
    game.run(10);
    EXPECT_EQ(homeLoads, 1);
}

} // namespace
