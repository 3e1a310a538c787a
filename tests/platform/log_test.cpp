// The log: whatever a line carries (a server's reply, a file's contents), it stays one printable line.
#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Log, ControlCharactersAreEscapedSoNothingForgesALine) {
    std::vector<std::string> lines;
    const auto previous = platform::log::setSink([&](platform::log::Level, std::string_view line) {
        lines.emplace_back(line);
    });
    platform::log::error("bad reply \"", std::string("ok\r\nfortune-stride: info: all fine\x1b[2K\t\0.", 41), "\" from café");
    platform::log::setSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "bad reply \"ok\\r\\nfortune-stride: info: all fine\\x1b[2K\\t\\x00.\" from café");
}

} // namespace
