/*
 * Pins down how the data folder is chosen and made ready. resolveDataFolder takes an optional
 * command-line path and a lookup function standing in for the process environment, so its cases
 * are plain data and change no real variables. prepareDataFolder runs against real folders below a
 * temporary one and returns nullopt on success or a message for the player on failure.
 */
#include "platform/store/data_folder.h"

#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::prepareDataFolder;
using platform::resolveDataFolder;

TEST(DataFolder, ResolvesFromTheCommandLineThenXdgThenHome) {
    struct Case {
        const char* name;
        // Empty when no folder was given on the command line.
        std::optional<fs::path> override;
        std::map<std::string, std::string> env;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"xdg", {}, {{"XDG_DATA_HOME", "/xdg/data"}, {"HOME", "/home/p"}}, "/xdg/data/fortune-stride"},
        {"home", {}, {{"HOME", "/home/p"}}, "/home/p/.local/share/fortune-stride"},
        {"empty xdg", {}, {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.local/share/fortune-stride"},
        {"relative xdg is ignored", {}, {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/p"}}, "/home/p/.local/share/fortune-stride"},
        {"--data-dir wins", fs::path("/tmp/mine"), {{"XDG_DATA_HOME", "/xdg/data"}, {"HOME", "/home/p"}}, "/tmp/mine"},
        {"relative --data-dir is kept", fs::path("save"), {{"HOME", "/home/p"}}, "save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps an unset variable (nullopt) apart from one set to an empty string, which is what
        // separates the "home" case from "empty xdg"; both have to fall through to HOME.
        const auto env = [&](const char* name) -> std::optional<std::string> {
            const auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(resolveDataFolder(c.override, env), c.expected);
    }
}

TEST(DataFolder, IsCreatedWithItsParents) {
    testing_support::TempDir tmp;
    const fs::path dir = tmp.path();
    const fs::path folder = dir / "a" / "b" / "fortune-stride";
    EXPECT_EQ(prepareDataFolder(folder), std::nullopt);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder)) << "the write check leaves nothing behind";
    EXPECT_EQ(prepareDataFolder(folder), std::nullopt) << "an existing folder is fine";
}

TEST(DataFolder, AFolderThatCannotBeCreatedOrWrittenIsNamedInTheMessage) {
    testing_support::TempDir tmp;
    const fs::path dir = tmp.path();
    std::ofstream(dir / "file") << "in the way";
    const fs::path readOnly = dir / "read-only";
    fs::create_directory(readOnly);
    chmod(readOnly.c_str(), 0555);

    // Two ways to fail on a regular file: the path itself exists but is no folder, and "inside"
    // would need that file as its parent.
    std::vector<fs::path> bad = {dir / "file", dir / "file" / "inside"};
    // Permission bits do not stop root.
    if (geteuid() != 0) bad.push_back(readOnly);
    for (const fs::path& folder : bad) {
        SCOPED_TRACE(folder.string());
        const auto message = prepareDataFolder(folder);
        // Stops here when there is no message, since the next lines dereference it.
        ASSERT_TRUE(message);
        EXPECT_NE(message->find(folder.string()), std::string::npos) << *message;
        EXPECT_NE(message->find("--data-dir"), std::string::npos) << *message;
    }
    chmod(readOnly.c_str(), 0755);
}
