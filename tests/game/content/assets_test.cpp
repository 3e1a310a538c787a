// The asset files under assets/: every shipped one loads, and a bad one is
// refused with the file, the member and why, so a designer's slip stops the
// game at start-up with a message instead of a broken level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/content/content.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;

// With no folder given, the choice falls to FS_ASSETS_DIR if it is set and to the built-in folder
// otherwise, so these tests read whatever that variable points to.
fs::path shippedDir() {
    return content::findAssets(std::nullopt);
}

// A file that cannot be opened gives an empty string and no error; the search for the text to
// replace then fails and reports it.
std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ShippedAssets, EveryFileLoadsAndDescribesTheLevel) {
    const content::Content c = content::load(shippedDir());
    // The counts here are fixed on purpose of the check: adding or removing a shipped patch, look
    // or outfit means changing them too.
    EXPECT_EQ(c.patches.size(), 10u);
    for (const content::PatchKind& p : c.patches) {
        SCOPED_TRACE(p.name);
        EXPECT_FALSE(p.layout.empty());
    }
    // The end patch is kept apart from `patches`, so the loop above does not reach it.
    EXPECT_FALSE(c.end.layout.empty());
    EXPECT_EQ(c.items.richLooks.size(), 5u);
    EXPECT_EQ(c.items.poorLooks.size(), 3u);
    // Compared with the constant because the number of outfits is fixed in the code: one more in
    // the file is refused, as a case below shows.
    EXPECT_EQ(c.character.outfits.size(), content::kOutfits);
    // The colour names resolve to the palette's values.
    EXPECT_EQ(c.patches[3].ground.curb, c.palette.colours.at("gold"));
}

TEST(ShippedAssets, AreWhatTheGameRunsWithWhenNoneWereChosen) {
    const content::Content& running = content::shipped();
    // Both calls must give the same object, not two equal ones.
    EXPECT_EQ(&running, &content::shipped());
    EXPECT_EQ(running.patches.size(), content::load(shippedDir()).patches.size());
}

/// A copy of the shipped assets with one file edited.
struct BadFile {
    // Names the case in failures and, with its other characters turned to underscores, in the
    // test's name, so it must stay distinct after that change.
    const char* what;
    // Relative to the assets folder.
    const char* file;
    // Null removes the file altogether, and `to` is then not used.
    const char* from; ///< the text replaced (its first occurrence); empty: the whole file is `to`
    const char* to;
    // Written as a path with indices counted from 0; empty when the message names no member, as
    // for a syntax error or a missing file.
    const char* member;             ///< the member the message must name
    const char* why;                ///< a part of the reason it must give
    const char* reported = nullptr; ///< the file the message names, when not the edited one
};

// Each row makes one edit to the shipped text. Only the first occurrence is replaced, so `from`
// must first occur in the member the row names, and a new entry placed before it in the shipped
// file shifts the index expected here. Values are picked to cross one limit: the first slalom runs
// from 0.6 to 6.6, so a pitch of 0.000006 asks for 6 / 0.000006, a million places. The last row
// edits props.json, but the finish that uses the look stands in patches.json, so that file is
// reported.
const BadFile kBadFiles[] = {
    {"not JSON", "patches.json", "", "{\"kinds\": [", "", "not JSON"},
    // Found by fuzzing: the library reports a number beyond a double apart from syntax errors.
    {"a number beyond a double", "patches.json", "\"pitch\": 1.2,", "\"pitch\": 1e999,", "", "number overflow"},
    {"a file missing", "palette.json", nullptr, nullptr, "", "cannot be read"},
    {"a missing member", "patches.json", ", \"speed\": 1.4}", "}", "kinds[0].layout[20].thief",
     "missing member \"speed\""},
    {"a number written as a string", "patches.json", "\"pitch\": 1.2,", "\"pitch\": \"1.2\",",
     "kinds[0].layout[0].slalom.pitch", "expected a number, found a string"},
    {"a count that is not whole", "patches.json", "\"pile\": 4,", "\"pile\": 4.5,", "kinds[0].layout[0].slalom.pile",
     "expected a whole number"},
    {"a pile of nothing", "patches.json", "\"pile\": 4,", "\"pile\": 0,", "kinds[0].layout[0].slalom.pile",
     "must be 1 to 1000"},
    {"a pile with no room between its pickups", "patches.json", "\"pileGap\": 0.3}", "\"pileGap\": 0}",
     "kinds[0].layout[0].slalom.pileGap", "must be above 0"},
    {"a misspelt member", "patches.json", "\"from\": 0.6, \"to\": 6.6", "\"form\": 0.6, \"to\": 6.6",
     "kinds[0].layout[0].slalom", "unknown member \"form\""},
    {"an unknown layout entry", "patches.json", "{\"run\": {\"z\": 1.2}}", "{\"wiggle\": {}}",
     "kinds[0].layout[2]", "unknown layout entry \"wiggle\""},
    {"a slalom that never moves on", "patches.json", "\"pitch\": 1.2,", "\"pitch\": 0,",
     "kinds[0].layout[0].slalom.pitch", "must be above 0"},
    {"a slalom of a million items", "patches.json", "\"pitch\": 1.2,", "\"pitch\": 0.000006,",
     "kinds[0].layout[0].slalom", "more than 1000 items"},
    {"a run of a million items", "patches.json", "{\"run\": {\"z\": 1.2}}", "{\"run\": {\"z\": 1.2, \"count\": 1000000}}",
     "kinds[0].layout[2].run.count", "must be 1 to 1000"},
    {"an unknown colour", "patches.json", "\"curb\": \"race-red\"", "\"curb\": \"rosso\"",
     "kinds[0].ground.curb", "unknown colour \"rosso\""},
    {"a colour of two channels", "patches.json", "\"curb\": [0.2, 0.35, 0.85]", "\"curb\": [0.2, 0.35]",
     "kinds[1].ground.curb", "expected a colour name or [r, g, b]"},
    {"a mover of an unknown rich look", "patches.json", "\"Diamond\"", "\"Ruby\"",
     "kinds[1].layout[2].mover.riches", "unknown rich look \"Ruby\""},
    {"an unknown prop", "patches.json", "\"tree\"", "\"oak\"", "kinds[0].layout[21].prop.look",
     "unknown prop \"oak\""},
    {"no patch kinds", "patches.json", "", "{\"kinds\": []}", "kinds", "at least one patch kind"},
    {"an unknown top-level member", "patches.json", "\"kinds\": [", "\"kinds\": [], \"unused\": [", "",
     "unknown member \"unused\""},
    {"items in the start area", "patches.json", "{\"prop\": {\"look\": \"start-line\"}}",
     "{\"run\": {\"z\": 1}}", "start.layout[0]", "only props stand here"},
    {"an end patch without the finish", "patches.json", "{\"finish\": {\"look\": \"finish-gate\"}},", "",
     "end.layout", "exactly one finish"},
    {"a finish on a plain patch", "patches.json", "{\"run\": {\"z\": 1.2}}",
     "{\"finish\": {\"look\": \"finish-gate\"}}", "kinds[0].layout[2]", "only the end patch"},
    {"a palette colour out of range", "palette.json", "\"gold\": [1.0, 0.78, 0.16]",
     "\"gold\": [1.0, 7.8, 0.16]", "colours.gold", "from 0 to 1"},
    {"a palette colour that is not a list", "palette.json", "\"gold\": [1.0, 0.78, 0.16]",
     "\"gold\": \"yellow\"", "colours.gold", "expected a colour name or [r, g, b]"},
    {"a palette without a colour the interface draws with", "palette.json", "\"night\": [0.11, 0.09, 0.27],",
     "", "colours", "missing member \"night\""},
    {"an unknown mesh kind", "items.json", "\"mesh\": \"cone\", \"at\": [0, 0.42, 0]",
     "\"mesh\": \"pyramid\", \"at\": [0, 0.42, 0]", "rich.looks[1].parts[2].mesh",
     "unknown mesh \"pyramid\""},
    {"an unknown colour in a look", "props.json", "\"shop-window\"", "\"shop-windw\"", "shop-red[2].colour",
     "unknown colour \"shop-windw\""},
    {"a mesh without a colour", "items.json", "\"scale\": [0.34, 0.05, 0.9], \"colour\": [0.85, 0.25, 0.2]}",
     "\"scale\": [0.34, 0.05, 0.9]}", "thief.look[0]", "missing member \"colour\""},
    {"a colour on a part without a mesh", "items.json", "{\"name\": \"GoldBars\", \"at\": [0, 0.25, 0],",
     "{\"name\": \"GoldBars\", \"colour\": \"gold\", \"at\": [0, 0.25, 0],", "rich.looks[0].colour",
     "only a part with a mesh"},
    {"words without their text", "items.json", "\"text\": {\"words\": \"$\", ", "\"text\": {",
     "rich.looks[1].parts[3].text", "missing member \"words\""},
    {"a far look that never shows", "items.json", "\"pixels\": 30", "\"pixels\": 0", "thief.far.pixels",
     "must be above 0"},
    {"a far look of no size", "items.json", "\"size\": 0.5", "\"size\": -1", "rich.looks[0].far.size",
     "must be above 0"},
    {"two rich looks of one name", "items.json", "{\"name\": \"MoneyBag\"", "{\"name\": \"GoldBars\"",
     "rich.looks[1].name", "two looks are named \"GoldBars\""},
    {"a riches cycle naming no look", "items.json", "\"cycle\": [\"GoldCoins\"", "\"cycle\": [\"GoldCoin\"",
     "rich.cycle[0]", "unknown rich look \"GoldCoin\""},
    {"an eighth outfit", "character.json", "\"outfits\": [",
     "\"outfits\": [{\"name\": \"Extra\", \"top\": \"gold\", \"sleeve\": \"gold\", \"trousers\": \"gold\", "
     "\"shoes\": \"gold\"}, ",
     "outfits", "expected 7 outfits"},
    {"two outfits of one name", "character.json", "\"name\": \"Hoodie\"", "\"name\": \"Rags\"",
     "outfits[1].name", "two outfits are named \"Rags\""},
    {"extras going into no limb", "character.json", "\"into\": \"RightArm\"", "\"into\": \"Tail\"",
     "outfits[5].extras[4].into", "unknown limb \"Tail\""},
    {"a finish gate look without its gate", "props.json", "\"name\": \"FinishGate\"", "\"name\": \"Gate\"",
     "end.layout[2].finish.look", "needs a part named \"FinishGate\"", "patches.json"},
};

// GoogleTest finds this by argument lookup, so it must share BadFile's namespace; without it a
// failure would print the struct's raw bytes.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.what;
}

// Empty, as it only carries the table row to the test.
class BadAssetFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadAssetFiles, AreRefusedNamingTheFileTheMemberAndWhy) {
    const BadFile& c = GetParam();
    testing_support::TempDir dir;
    // The edit goes into a copy, so the shipped files stay as they are and the other files of the
    // folder remain valid. Only the edited one can then be the cause of the refusal.
    fs::copy(shippedDir(), dir.path(), fs::copy_options::recursive);
    const fs::path file = fs::path(dir.path()) / c.file;
    // The null check comes first because the next branch reads the first character.
    if (!c.from) {
        fs::remove(file);
    } else if (*c.from == '\0') {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // load() opens the file.
        std::ofstream(file) << c.to;
    } else {
        std::string text = readText(file);
        const auto at = text.find(c.from);
        // Stops a row whose text has been changed in the assets; the edit would otherwise have
        // nothing to replace, and npos is no valid position for replace().
        ASSERT_NE(at, std::string::npos) << "the shipped " << c.file << " no longer holds " << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
        std::ofstream(file) << text;
    }
    // Caught by hand because the error's separate fields are checked as well as its type. An
    // exception of another type passes through, and GoogleTest reports it as a failure.
    try {
        content::load(dir.path());
        FAIL() << "accepted";
    } catch (const content::AssetError& e) {
        const char* named = c.reported ? c.reported : c.file;
        EXPECT_EQ(e.file, (fs::path(dir.path()) / named).string());
        EXPECT_EQ(e.member, c.member);
        EXPECT_NE(e.why.find(c.why), std::string::npos) << e.why;
        // The whole message joins the parts with colons, such as the path of palette.json, then
        // colours.gold, then the reason. An empty member drops out together with its colon.
        EXPECT_EQ(std::string(e.what()), e.file + (e.member.empty() ? "" : ": " + e.member) + ": " + e.why);
    }
}

// Makes each row a test of its own, so "not JSON" runs as not_JSON. GoogleTest accepts only
// letters, digits and underscores here and refuses duplicates.
INSTANTIATE_TEST_SUITE_P(Table, BadAssetFiles, ::testing::ValuesIn(kBadFiles), [](const auto& info) {
    std::string name = info.param.what;
    for (char& ch : name) {
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});

TEST(AssetFolder, TheGivenFolderWinsOverTheEnvironmentWhichWinsOverTheBuiltInOne) {
    // Taken before the variable is set. This needs FS_ASSETS_DIR to be unset when the test begins,
    // or the folder found here is not the built-in one and the last check fails.
    const fs::path builtIn = content::findAssets(std::nullopt);
    EXPECT_TRUE(fs::exists(builtIn / "patches.json")) << builtIn;
    ::setenv("FS_ASSETS_DIR", "/from/the/environment", 1);
    // The variable's value comes back as it stands, though it is only a made-up path.
    EXPECT_EQ(content::findAssets(std::nullopt), "/from/the/environment");
    // The variable is still set here, so this shows that the argument comes before it.
    EXPECT_EQ(content::findAssets("/given"), "/given");
    ::unsetenv("FS_ASSETS_DIR");
    // The environment belongs to the whole process, so the variable has to be gone again before
    // other tests look for the shipped files.
    EXPECT_EQ(content::findAssets(std::nullopt), builtIn);
}

} // namespace
