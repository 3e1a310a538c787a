// Store pages come from a downloaded list: only http and https addresses are
// handed on, and the desktop opener passes them as one argument, never through
// a shell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/url/desktop_url_opener.h"
#include "platform/url_opener.h"
#include "support/test_engine.h"

namespace {

TEST(UrlOpenerTest, OnlyAbsoluteHttpAndHttpsAddressesWithAHostAreOpenable) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/games/gem-dash", true},
        {"http://127.0.0.1:8000/list.json", true},
        {"HTTPS://Example.com", true},
        {"https://user@example.com/", true},
        {"http://[::1]:8080/x", true},
        {"https://example.com/?q=a;b&c=$(x)", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/", false},
        {"market://details?id=x", false},
        {"https://", false},
        {"https:///path", false},
        {"http://:80/", false},
        {"https://exa mple.com/", false},
        {"https://example.com/\nsecond line", false},
        {"https://example.com/\xc3\xa9", false},
        {"-https://example.com", false},
        {"example.com", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(platform::isOpenableUrl(url), ok);
    }
}

TEST(UrlOpenerTest, RefusedAddressesAreLoggedOnceAndNeverRecorded) {
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so the previous one must be put back before lines goes
    // out of scope. The checks in between are EXPECTs, which let a failing test still reach that
    // restore.
    auto previous = platform::log::setSink([&](platform::log::Level, std::string_view l) { lines.emplace_back(l); });
    platform::RecordingUrlOpener opener;
    EXPECT_TRUE(opener.open("https://example.com/a"));
    EXPECT_FALSE(opener.open("javascript:alert(1)"));
    EXPECT_TRUE(opener.open("http://example.com/b"));
    platform::log::setSink(std::move(previous));
    EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://example.com/a", "http://example.com/b"}));
    // This must be an ASSERT, because the next line indexes lines[0].
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("javascript:alert(1)"), std::string::npos);
}

// A stand-in for xdg-open that writes down each argument it was given on a line of its own.
class DesktopUrlOpenerTest : public ::testing::Test {
protected:
    DesktopUrlOpenerTest() {
        program = folder.path() + "/fake-xdg-open";
        // The argument count comes first, then the arguments, so one address gives two lines: 1
        // and the address. "$0.args" puts the record beside the script. The temporary stream
        // closes at the end of the statement, so the script is complete before it is run.
        std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.args\"\n";
        chmod(program.c_str(), 0755);
    }
    /// The arguments the stand-in got (their count first), once it has written them all.
    std::vector<std::string> arguments() {
        const std::string file = program + ".args";
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<std::string> out;
        while (std::chrono::steady_clock::now() < giveUp) {
            out.clear();
            std::ifstream in(file);
            for (std::string line; std::getline(in, line);) out.push_back(line);
            // A file read half written has fewer lines than its count promises, so reading is
            // repeated until they agree. After ten seconds the last content read is returned, and
            // the caller's comparison then shows it.
            if (!out.empty() && !out[0].empty() && out.size() == std::stoul(out[0]) + 1) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return out;
    }

    testing_support::TempDir folder;
    std::string program;
};

TEST_F(DesktopUrlOpenerTest, TheAddressReachesTheProgramAsOneArgumentThatNoShellReads) {
    const std::string marker = folder.path() + "/pwned";
    // A shell reading this would run touch and create the marker. ${IFS} takes the place of a
    // space, which isOpenableUrl would refuse.
    const std::string url = "https://example.com/?q=$(touch${IFS}" + marker + ")&x='1';touch${IFS}" + marker + "|y`id`";
    platform::DesktopUrlOpener opener(program);
    ASSERT_TRUE(opener.open(url));
    EXPECT_EQ(arguments(), (std::vector<std::string>{"1", url}));
    // This check has to follow arguments(), which waits until the program has run.
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(opener.opened(), std::vector<std::string>{url});
}

TEST_F(DesktopUrlOpenerTest, AMissingProgramOrARefusedAddressOpensNothing) {
    platform::DesktopUrlOpener missing(folder.path() + "/no-such-opener");
    EXPECT_FALSE(missing.open("https://example.com/"));
    EXPECT_TRUE(missing.opened().empty());

    platform::DesktopUrlOpener opener(program);
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    // Absence cannot be polled for, so a wrongly started script gets a short time to leave its
    // record.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(program + ".args"));
}

} // namespace
