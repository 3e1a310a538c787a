// The services in the real program (in process, headless): the script steps
// for ads and the dump sections.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "script_run.h"
#include "support/test_engine.h"

namespace {

using nlohmann::json;

// Plays short JSON scripts through the program and judges the services by exit code, error text
// and dumps. play() is the way in for each test: it appends a run's dumps to the fixture but
// replaces errors, so a message has to be checked before the next play(). Runs within one test
// share the temporary folder, while GoogleTest builds a fresh fixture for each test.
class ServicesModuleTest : public ::testing::Test {
protected:
    int play(const std::string& scriptText) {
        testing_support::ScriptRun r = testing_support::runScript(dir.path(), scriptText);
        dumps.insert(dumps.end(), r.dumps.begin(), r.dumps.end());
        errors = r.errors;
        return r.code;
    }
    testing_support::TempDir dir;
    std::vector<json> dumps;
    std::string errors;
};

TEST_F(ServicesModuleTest, DumpsShowAdsAnalyticsAndReviews) {
    ASSERT_EQ(play(R"([{"dump": "start"}, {"ads": {"fill": true}}, {"wait": 2}, {"dump": "later"}])"), 0) << errors;
    ASSERT_EQ(dumps.size(), 2u);
    for (const json& d : dumps) {
        EXPECT_EQ(d["ads"], json({{"canGiveReward", false}, {"shown", json::array()}}));
        EXPECT_EQ(d["analytics"], json::array());
        EXPECT_EQ(d["reviews"], 0);
    }
    EXPECT_TRUE(dumps[1]["objects"].contains("AdManager")); // the first scene carries the ad object
}

TEST_F(ServicesModuleTest, AdStepsAreCheckedAndCloseNeedsAnAdOnScreen) {
    EXPECT_EQ(play(R"([{"ads": {"fill": "yes"}}])"), 2);
    EXPECT_NE(errors.find("\"ads\" takes {\"fill\": true}"), std::string::npos) << errors;
    EXPECT_EQ(play(R"([{"ad": "open"}])"), 2);
    // This step is well formed and fails only when it is played, hence 3 where the malformed steps
    // above give 2.
    EXPECT_EQ(play(R"([{"ad": "close"}])"), 3);
    EXPECT_NE(errors.find("no ad is on screen"), std::string::npos) << errors;
}

TEST_F(ServicesModuleTest, APieceOfADownloadCutOffByAKillIsGoneAtTheNextStart) {
    const std::filesystem::path data = dir.path() + "/data";
    std::filesystem::create_directories(data);
    const auto piece = data / ("Data.Brastle.part-" + std::to_string(testing_support::endedProcessId()) + "-0");
    // The text stops inside a JSON object, like a write cut short. The temporary stream closes at
    // the end of this statement, so the file is complete on disk before play() starts the program.
    std::ofstream(piece) << R"({"frequency": )";
    ASSERT_EQ(play(R"([{"wait": 0.1}])"), 0) << errors;
    EXPECT_FALSE(std::filesystem::exists(piece));
}

} // namespace
