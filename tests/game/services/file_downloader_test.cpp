// The remote ad settings against a real server: what is downloaded, stored
// and read, the Frequency rule, and every failure leaving the settings off.
#include "game/services/file_downloader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "services_fixture.h"

using CoustomAdsScriptsByQZ::FileDownloader;

namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class FileDownloaderTest : public ServicesTest {
protected:
    FileDownloader& downloader() { return *FileDownloader::Instance(); }
    std::filesystem::path stored() const { return dataDir() / "Data.Brastle"; }
    /// Loads the first scene and runs until the start-up download has ended.
    void startAndSettle() {
        loadFirstScene();
        game.frames(1);
        // The download, then the read of its stored copy off the frame thread.
        ASSERT_TRUE(runUntil([&] { return services->http()->active() == 0 && !downloader().downloading(); }));
        game.frames(2);
    }
    /// A fresh start of the game (its own engine) against `url`, run until its settings download has ended.
    FileDownloader* freshStart(testing_support::TestEngine& engine, const std::string& url, const std::string& version) {
        ServicesSystem::Parts parts;
        parts.http = std::make_unique<platform::net::HttpClient>();
        parts.endpoints.adSettings = url;
        parts.dataDir = dataDir();
        parts.appVersion = version;
        engine->addSystem<ServicesSystem>(engine.engine(), std::move(parts));
        engine.load("First", [](engine::Engine& e) { scenes::buildAdObject(e); });
        engine.frames(1);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        FileDownloader* d = engine->findFirstActive<FileDownloader>();
        // The download, then the read of the stored copy off the frame thread.
        while (d && d->downloading() && std::chrono::steady_clock::now() < giveUp) engine.frames(1);
        engine.frames(2);
        return d;
    }
};

TEST_F(FileDownloaderTest, TheFrequencyRuleFollowsTheFileAndTheVersion) {
    const char* review = R"({"frequency": 3, "reviewAdfrequency": 7, "isInReview": 1, "reviewVersion": 1.2})";
    const struct {
        const char* name;
        const char* file;
        const char* version;
        int frequency;
    } cases[] = {
        {"review build", review, "1.2", 7},
        {"other version", review, "1.3", 3},
        {"version with two points", review, "1.2.0", 3},
        {"version with words", review, "1.2-beta", 3},
        {"not in review", R"({"frequency": 3, "reviewAdfrequency": 7, "isInReview": 0, "reviewVersion": 1.2})", "1.2", 3},
        {"no review member", R"({"frequency": 3, "reviewAdfrequency": 7, "reviewVersion": 1.2})", "1.2", 3},
        {"no frequency", R"({"reviewAdfrequency": 7})", "1.2", 0},
        {"other members ignored", R"({"frequency": 4, "colour": "blue", "nested": {"frequency": 9}})", "1.2", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve("/settings.json", c.file);
        testing_support::TestEngine engine;
        FileDownloader* d = freshStart(engine, server.url("/settings.json"), c.version);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->checkFreq);
        EXPECT_EQ(d->Frequency(), c.frequency);
    }
}

TEST_F(FileDownloaderTest, AGoodFileIsStoredAndPutInForceAtStart) {
    const std::string file = R"({"frequency": 3, "reviewAdfrequency": 7, "isInReview": 1, "reviewVersion": 1.2})";
    server.serve("/settings.json", file);
    startAndSettle();
    EXPECT_TRUE(downloader().checkFreq);
    EXPECT_EQ(downloader().freq, 3);
    EXPECT_EQ(downloader().Frequency(), 7); // the running version "1.2" is the one under review
    EXPECT_EQ(readFile(stored()), file);
    EXPECT_EQ(server.hits("/settings.json"), 1);
}

TEST_F(FileDownloaderTest, BeforeAnyDownloadFrequencyIsZeroAndAsksAgain) {
    server.serveStatus("/settings.json", 404);
    startAndSettle();
    EXPECT_EQ(server.hits("/settings.json"), 1);
    EXPECT_EQ(downloader().Frequency(), 0);
    EXPECT_EQ(downloader().Frequency(), 0); // one download at a time
    ASSERT_TRUE(runUntil([&] { return services->http()->active() == 0; }));
    EXPECT_EQ(server.hits("/settings.json"), 2);

    server.serve("/settings.json", R"({"frequency": 5})");
    EXPECT_EQ(downloader().Frequency(), 0);
    ASSERT_TRUE(runUntil([&] { return downloader().checkFreq; }));
    EXPECT_EQ(downloader().Frequency(), 5);
}

TEST_F(FileDownloaderTest, BadRepliesLeaveTheSettingsOffAndNeverUseAStaleCopy) {
    const struct {
        const char* name;
        std::function<void(test::HttpTestServer&)> serve;
        bool stored; // the reply's bytes replace the file
    } cases[] = {
        {"HTTP error", [](auto& s) { s.serveStatus("/settings.json", 500); }, false},
        {"garbage JSON", [](auto& s) { s.serve("/settings.json", "{\"frequency\": 3,,"); }, true},
        {"not an object", [](auto& s) { s.serve("/settings.json", "[3]"); }, true},
        {"wrong type", [](auto& s) { s.serve("/settings.json", R"({"frequency": "3"})"); }, true},
        {"oversized body", [](auto& s) { s.serve("/settings.json", std::string(300 * 1024, ' ') + "{}"); }, false},
        {"closed mid-body", [](auto& s) { s.cutOff("/settings.json", 2000, 100); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::HttpTestServer s;
        c.serve(s);
        // A copy from an earlier run: never used in place of a fresh download.
        std::ofstream(stored()) << R"({"frequency": 9})";
        testing_support::TestEngine engine;
        FileDownloader* d = freshStart(engine, s.url("/settings.json"), "1.2");
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->checkFreq);
        EXPECT_EQ(d->freq, 0);
        EXPECT_EQ(readFile(stored()) == R"({"frequency": 9})", !c.stored);
    }
}

TEST_F(FileDownloaderTest, AHangingServerStallsNoFrame) {
    server.hang("/settings.json");
    loadFirstScene();
    ASSERT_TRUE(runUntil([&] { return server.hits("/settings.json") == 1; })); // the server holds the request
    const auto before = game->time().frameCount;
    game.run(3);
    EXPECT_GE(game->time().frameCount, before + 3 * 60);
    EXPECT_FALSE(downloader().checkFreq);
    EXPECT_EQ(downloader().Frequency(), 0);
    EXPECT_EQ(server.hits("/settings.json"), 1); // no second request while the first runs
}

TEST(SettingsReaderTest, WholeNumbersOutsideTheIntegerRangeAreRefusedAsTooLarge) {
    const struct {
        const char* text;
        std::int32_t frequency; // when read
        const char* error;      // part of the reader's error, when refused
    } cases[] = {
        {R"({"frequency": 3.0})", 3, nullptr},
        {R"({"frequency": -2147483648})", -2147483647 - 1, nullptr},
        {R"({"frequency": 3.5})", 0, "whole number"},
        {R"({"frequency": 2147483648})", 0, "32-bit"},
        {R"({"frequency": 1e19})", 0, "32-bit"},
        {R"({"frequency": -1e300})", 0, "32-bit"},
        {R"({"frequency": 1e300})", 0, "32-bit"},
        // Found by fuzzing: a version beyond float range used to be cast regardless.
        {R"({"frequency": 1, "reviewVersion": 1e39})", 0, "range of a float"},
        {R"({"frequency": 1, "reviewVersion": 3.4e38})", 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CoustomAdsScriptsByQZ::parseJSON record;
        std::string error;
        EXPECT_EQ(FileDownloader::read(c.text, record, error), c.error == nullptr);
        EXPECT_EQ(record.frequency, c.frequency);
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

} // namespace
