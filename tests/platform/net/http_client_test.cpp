// The HTTP client against a real server on 127.0.0.1: what arrives, and that
// every kind of bad reply ends as an error without leaving partial files.
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/http_test_server.h"
#include "support/test_engine.h"
#include "run_until_done.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::net::Download;
using platform::net::HttpClient;
using platform::net::TransferLimits;

namespace {

using test::runUntilDone;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A port on 127.0.0.1 with nobody listening.
int closedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

TransferLimits quick(std::size_t maxBytes = 1024) {
    return {std::chrono::milliseconds(2000), std::chrono::milliseconds(300), maxBytes};
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fs-net-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::HttpTestServer server; // outlives the client, which closes its connections first
    HttpClient client;
    fs::path dir;
};

const std::string kSettings = R"({"frequency": 3, "reviewAdfrequency": 7, "isInReview": 1, "reviewVersion": 1.2})";

TEST_F(HttpClientTest, GoodFileArrivesWholeInMemory) {
    server.serve("/settings.json", kSettings);
    auto d = client.get(server.url("/settings.json"));
    runUntilDone(client, d);
    EXPECT_TRUE(d->succeeded()) << d->error();
    EXPECT_EQ(d->status(), 200);
    EXPECT_EQ(d->text(), kSettings);
    EXPECT_EQ(client.active(), 0u);
}

TEST_F(HttpClientTest, PollNeverWaitsForTheServer) {
    server.hang("/hang");
    auto d = client.get(server.url("/hang"), quick());
    for (int i = 0; i < 5; ++i) client.poll();
    EXPECT_FALSE(d->isDone()); // five frames went by while the server said nothing
    EXPECT_EQ(client.active(), 1u);
}

struct BadReply {
    const char* name;
    std::function<std::string(test::HttpTestServer&)> setUp; // returns the address to fetch
    const char* errorPart;
};

const std::vector<BadReply>& badReplies() {
    static const std::vector<BadReply> cases = {
        {"not found", [](auto& s) { s.serveStatus("/x", 404); return s.url("/x"); }, "HTTP error 404"},
        {"server error", [](auto& s) { s.serveStatus("/x", 500); return s.url("/x"); }, "HTTP error 500"},
        {"hanging server", [](auto& s) { s.hang("/x"); return s.url("/x"); }, "imed out"},
        {"oversized with length", [](auto& s) { s.serve("/x", std::string(64 * 1024, 'a')); return s.url("/x"); },
         "larger than 1024 bytes"},
        {"oversized without length",
         [](auto& s) { s.serveChunked("/x", std::string(64 * 1024, 'a')); return s.url("/x"); },
         "larger than 1024 bytes"},
        {"closed mid-body", [](auto& s) { s.cutOff("/x", 1000, 100); return s.url("/x"); }, "before the body was complete"},
        {"nobody listening", [](auto&) { return "http://127.0.0.1:" + std::to_string(closedPort()) + "/x"; },
         "onnect"},
        {"other protocol", [](auto&) { return std::string("file:///etc/hostname"); }, "rotocol"},
        {"header smuggled into the address", [](auto& s) { return s.url("/x") + "\r\nX-Smuggled: 1"; }, "address"},
        {"user name in the address",
         [](auto& s) { return "http://player:secret@127.0.0.1:" + std::to_string(s.port()) + "/x"; }, "user name"},
        {"no address", [](auto&) { return std::string(); }, "no address"},
    };
    return cases;
}

TEST_F(HttpClientTest, BadRepliesEndAsErrors) {
    for (const auto& c : badReplies()) {
        SCOPED_TRACE(c.name);
        test::HttpTestServer s;
        HttpClient fresh;
        auto d = fresh.get(c.setUp(s), quick());
        runUntilDone(fresh, d);
        EXPECT_FALSE(d->succeeded());
        EXPECT_NE(d->error().find(c.errorPart), std::string::npos) << d->error();
        EXPECT_TRUE(d->text().empty());
    }
}

TEST_F(HttpClientTest, FailedFileDownloadsLeaveTheOldFileAndNoPartialOne) {
    const fs::path target = dir / "Data.Brastle";
    for (const auto& c : badReplies()) {
        SCOPED_TRACE(c.name);
        std::ofstream(target) << "old";
        test::HttpTestServer s;
        HttpClient fresh;
        auto d = fresh.getToFile(c.setUp(s), target, quick());
        runUntilDone(fresh, d);
        EXPECT_FALSE(d->succeeded());
        EXPECT_EQ(readFile(target), "old");
        EXPECT_EQ(filesInDir(), std::vector<std::string>{"Data.Brastle"});
    }
}

TEST_F(HttpClientTest, FileDownloadReplacesTheFileWhenComplete) {
    const fs::path target = dir / "Data.Brastle";
    std::ofstream(target) << "old";
    server.serve("/settings.json", kSettings);
    auto d = client.getToFile(server.url("/settings.json"), target);
    runUntilDone(client, d);
    ASSERT_TRUE(d->succeeded()) << d->error();
    EXPECT_EQ(d->file(), target);
    EXPECT_EQ(readFile(target), kSettings);
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"Data.Brastle"});
}

TEST_F(HttpClientTest, AbortedOrAbandonedDownloadsLeaveNoFile) {
    server.hang("/hang");
    auto d = client.getToFile(server.url("/hang"), dir / "Data.Brastle", quick());
    client.poll();
    client.abort(d);
    EXPECT_TRUE(d->isDone());
    EXPECT_EQ(d->error(), "aborted");
    EXPECT_TRUE(filesInDir().empty());

    {
        HttpClient shortLived;
        auto running = shortLived.getToFile(server.url("/hang"), dir / "Data.Brastle", quick());
        shortLived.poll();
    }
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(HttpClientTest, OverlappingDownloadsToOnePathNeverMix) {
    const std::size_t size = 200 * 1024;
    server.serve("/a", std::string(size, 'a'));
    server.serveChunked("/b", std::string(size, 'b'));
    const fs::path target = dir / "Data.Brastle";
    const TransferLimits roomy{2000ms, 5000ms, 1u << 20};
    auto first = client.getToFile(server.url("/a"), target, roomy);
    auto second = client.getToFile(server.url("/b"), target, roomy);
    while (!first->isDone() || !second->isDone()) {
        client.poll();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(first->succeeded()) << first->error();
    ASSERT_TRUE(second->succeeded()) << second->error();
    const std::string stored = readFile(target);
    ASSERT_EQ(stored.size(), size);
    EXPECT_TRUE(stored == std::string(size, 'a') || stored == std::string(size, 'b'));
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"Data.Brastle"});
}

TEST_F(HttpClientTest, PiecesLeftByEndedProcessesAreSwept) {
    const std::string ended = std::to_string(testing_support::endedProcessId());
    const std::string running = std::to_string(::getpid());
    const std::vector<std::string> names = {"Data.Brastle", "Data.Brastle.part-" + ended + "-0", "pic.png.part-" + ended + "-12",
                                            "Data.Brastle.part-" + running + "-3", "notes.part-one.txt"};
    for (const auto& name : names) {
        std::ofstream(dir / name) << "x";
    }
    EXPECT_EQ(platform::net::removeStalePieces(dir), 2u);
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"Data.Brastle", "Data.Brastle.part-" + running + "-3",
                                                      "notes.part-one.txt"}));
}

// A 3x2 PNG with distinct pixels, encoded by SDL2_image.
std::string makePng() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            std::uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = static_cast<std::uint8_t>(x * 100);
            p[1] = static_cast<std::uint8_t>(y * 200);
            p[2] = 7;
            p[3] = 255;
        }
    std::vector<char> buffer(4096);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    IMG_SavePNG_RW(s, rw, 0);
    const auto size = static_cast<std::size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(buffer.data(), size);
}

TEST_F(HttpClientTest, PicturesArriveAsRgbaPixels) {
    server.serve("/pic.png", makePng(), "image/png");
    auto d = client.getImage(server.url("/pic.png"));
    runUntilDone(client, d);
    ASSERT_TRUE(d->succeeded()) << d->error();
    ASSERT_TRUE(d->image());
    EXPECT_EQ(d->image()->width, 3);
    EXPECT_EQ(d->image()->height, 2);
    const auto& rgba = d->image()->rgba;
    ASSERT_EQ(rgba.size(), 3u * 2u * 4u);
    const std::size_t last = (1 * 3 + 2) * 4; // x 2, y 1
    EXPECT_EQ(rgba[last + 0], 200);
    EXPECT_EQ(rgba[last + 1], 200);
    EXPECT_EQ(rgba[last + 2], 7);
    EXPECT_EQ(rgba[last + 3], 255);
}

TEST_F(HttpClientTest, BrokenPicturesEndAsErrors) {
    std::string truncated = makePng();
    truncated.resize(truncated.size() / 2);
    const std::pair<const char*, std::string> cases[] = {{"not a picture", "{\"frequency\": 3}"},
                                                         {"truncated", truncated}};
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        server.serve("/pic.png", bytes, "image/png");
        auto d = client.getImage(server.url("/pic.png"));
        runUntilDone(client, d);
        EXPECT_FALSE(d->succeeded());
        EXPECT_FALSE(d->error().empty());
        EXPECT_FALSE(d->image());
    }
}

} // namespace
