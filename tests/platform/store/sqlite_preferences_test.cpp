/*
 * Exercises SqlitePreferences on real database files: typed reads, persistence, commit on return,
 * replacement of damaged profiles and refusal of oversized data. The StoreTest fixture gives a
 * test its own temporary folder, and stores share nothing but the file in it, so a restart is
 * played by opening another store on the same path. Broken profiles are made behind the store's
 * back, as raw bytes or through the sqlite3 API, and the moved copy is then compared with what was
 * found.
 */
#include "platform/store/sqlite_preferences.h"

#include "platform/log.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mman.h>

#include <cstring>

#include <fstream>
#include <sstream>

using platform::PrefValue;
using platform::SqlitePreferences;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string, so callers that depend on the content check its size.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Collects log lines while alive.
struct LogCapture {
    std::vector<std::string> lines;
    platform::log::Sink previous;
    LogCapture() {
        // setSink hands back the sink it replaces, which the destructor reinstalls. The lambda
        // holds this object's address, so a capture has to stay in place while installed; the
        // tests declare it before the store it listens to, so the store is destroyed first.
        previous = platform::log::setSink([this](platform::log::Level, std::string_view m) { lines.emplace_back(m); });
    }
    ~LogCapture() { platform::log::setSink(previous); }
    bool contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

std::vector<fs::path> movedCopies(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        // The -wal and -shm files are SQLite's companions of a database, so skipping them counts a
        // moved profile once.
        if (name.starts_with("profile.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) out.push_back(e.path());
    }
    // Directory iteration has no defined order.
    std::sort(out.begin(), out.end());
    return out;
}

// Writes a database made by these statements at a path.
std::function<void(const fs::path&)> schema(std::string sql) {
    // The statements are captured by value because the returned function runs long after the
    // parameter is gone.
    return [sql](const fs::path& p) {
        sqlite3* db = nullptr;
        sqlite3_open(p.c_str(), &db);
        char* error = nullptr;
        // Runs all the semicolon-separated statements in turn and stops at the first that fails.
        // The error stays null on success, and sqlite3_free accepts null.
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(error, nullptr) << error;
        sqlite3_free(error);
        sqlite3_close(db);
    };
}

class StoreTest : public ::testing::Test {
protected:
    // Members are built in this order, and dir and file are derived from the ones before them, so
    // the order must stay. The folder is also the last to be destroyed.
    testing_support::TempDir tmp;
    const fs::path dir = tmp.path();
    fs::path file = dir / platform::kProfileFileName;
};

} // namespace

TEST_F(StoreTest, ReadsDefaultsForMissingKeysAndForValuesOfAnotherType) {
    SqlitePreferences store(file);
    store.setInt("i", 7);
    store.setFloat("f", 2.5f);
    store.setString("s", "text");

    EXPECT_EQ(store.getInt("missing", 42), 42);
    EXPECT_EQ(store.getFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(store.getString("missing", "dflt"), "dflt");
    // With no default given, a missing number reads as 0 and a missing string as empty.
    EXPECT_EQ(store.getInt("missing"), 0);
    EXPECT_EQ(store.getString("missing"), "");

    // A read names its type; a key holding another type reads as the default.
    EXPECT_EQ(store.getInt("f", -1), -1);
    EXPECT_EQ(store.getInt("s", -1), -1);
    EXPECT_EQ(store.getFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store.getString("i", "none"), "none");

    // A write of another type replaces the value.
    store.setString("i", "now text");
    // The integer 7 stored under this key is gone: a key holds one value, not one per type.
    EXPECT_EQ(store.getInt("i", -1), -1);
    EXPECT_EQ(store.getString("i"), "now text");
}

TEST_F(StoreTest, ValuesSurviveARestart) {
    // Keys and values that would break spliced SQL, odd sizes and extremes.
    const std::vector<std::pair<std::string, PrefValue>> written = {
        {"", std::int32_t{5}},
        {"'; DROP TABLE prefs; --", std::string("x') OR 1=1; --")},
        {"coins", std::int32_t{-2147483647 - 1}},
        {"spins", std::int32_t{2147483647}},
        {"weight", 0.1f},
        {"Bounciness", -3.4e38f},
        {"name", std::string("Zoë \"the\" runner\n")},
        {"nul", std::string("a\0b", 3)},
        {"long", std::string(100000, 'z')},
        {"empty", std::string()},
    };
    {
        // The inner scope closes this store before the file is opened again, so what is read back
        // comes from disk and not from memory.
        SqlitePreferences store(file);
        for (const auto& [key, value] : written) {
            // Picks the setter from the type held in the variant, so the value is stored under the
            // same type that entries() must report later.
            std::visit(
                [&, &key = key](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, std::int32_t>) store.setInt(key, v);
                    else if constexpr (std::is_same_v<V, float>) store.setFloat(key, v);
                    else store.setString(key, v);
                },
                value);
        }
        store.setInt("deleted", 1);
        store.deleteKey("deleted");
        // Deleting a key that does not exist must be harmless.
        store.deleteKey("never there");
    }
    SqlitePreferences reopened(file);
    EXPECT_FALSE(reopened.movedAside());
    auto expected = written;
    // entries() is expected in byte order of the keys, so the list is sorted the same way: the
    // empty key first, then the one starting with a quote, then "Bounciness", whose capital comes
    // before the lower-case keys. The keys are unique, so values never decide the order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(reopened.entries(), expected);
    EXPECT_FALSE(reopened.hasKey("deleted"));
    EXPECT_TRUE(reopened.hasKey("'; DROP TABLE prefs; --"));
}

TEST_F(StoreTest, AWriteIsCommittedWhenItReturns) {
    SqlitePreferences store(file);
    store.setInt("coins", 1500);
    // A second connection sees it while the first is still open: nothing waits for a flush.
    SqlitePreferences other(file);
    EXPECT_EQ(other.getInt("coins"), 1500);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // Write-ahead logging is recorded in the database file itself, so a plain connection that sets
    // nothing still reports the mode the store chose.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST_F(StoreTest, ADamagedProfileIsMovedAsideAndAFreshOneStarts) {
    // Each case writes a broken profile.db into the folder.
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases = {
        {"not a database", [](const fs::path& p) { writeBytes(p, "this is a text file, not a profile\n"); }},
        {"damaged pages",
         [](const fs::path& p) {
             {
                 SqlitePreferences s(p);
                 for (int i = 0; i < 300; ++i) s.setString("key" + std::to_string(i), std::string(200, 'v'));
             }
             // Read only after the store above has closed: its rows go through the write-ahead
             // log, and SQLite folds that into the main file when the last connection closes. The
             // size check below makes sure there is enough data beyond the first 4096 bytes to
             // damage.
             std::string bytes = readBytes(p);
             ASSERT_GT(bytes.size(), 8192u);
             // The first 4096 bytes, with SQLite's header, stay intact, so the file still looks
             // like a database when opened. From there bytes 4096, 4103, 4110 and so on are
             // overwritten.
             for (std::size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = '\x5a';
             writeBytes(p, bytes);
         }},
        {"truncated",
         [](const fs::path& p) {
             {
                 SqlitePreferences s(p);
                 for (int i = 0; i < 300; ++i) s.setString("key" + std::to_string(i), std::string(200, 'v'));
             }
             // The extra 100 bytes make the cut fall inside a page: a file of 102400 bytes is left
             // with 51300, not with a whole number of pages.
             fs::resize_file(p, fs::file_size(p) / 2 + 100);
         }},
        {"another program's database", schema("CREATE TABLE prefs(id INTEGER PRIMARY KEY, data BLOB)")},
        // Databases that look like a profile at first sight but could not keep one.
        {"no unique key", schema("CREATE TABLE prefs(key TEXT, value)")},
        {"a view named prefs", schema("CREATE TABLE t(key TEXT PRIMARY KEY, value); CREATE VIEW prefs AS SELECT * FROM t")},
        {"a full-text table", schema("CREATE VIRTUAL TABLE prefs USING fts5(key, value)")},
        {"an integer key", schema("CREATE TABLE prefs(key INTEGER PRIMARY KEY NOT NULL, value) WITHOUT ROWID")},
        {"a check on the values",
         schema("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value CHECK(value < 10)) WITHOUT ROWID")},
        {"a trigger that refuses writes",
         schema("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                "CREATE TRIGGER no BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END")},
        {"our table beside another program's", schema("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT "
                                                      "ROWID; CREATE TABLE mail(id INTEGER PRIMARY KEY, body TEXT)")},
        // Found by fuzzing: passes SQLite's quick check, but a write is not found again.
        {"keys out of order",
         [](const fs::path& p) {
             // Four steps up from this source file: store, platform, tests, then the root of the
             // source tree.
             const fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
             writeBytes(p, readBytes(root / "fuzz/corpus/profile/keys_out_of_order.db"));
             // A fixture that could not be read would give an empty file here; the size check
             // reports that instead of testing the wrong thing.
             ASSERT_EQ(fs::file_size(p), 1024u);
         }},
        {"another program's database without a prefs table",
         schema("CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes(body) VALUES('keep me')")},
    };
    for (const auto& [name, breakIt] : cases) {
        SCOPED_TRACE(name);
        // A folder of its own for each case, so moved copies and log files from one cannot affect
        // the next.
        testing_support::TempDir folderTmp;
        const fs::path folder = folderTmp.path();
        const fs::path p = folder / platform::kProfileFileName;
        breakIt(p);
        // Taken before the store sees the file, as the reference for the moved copy.
        const std::string broken = readBytes(p);

        LogCapture log;
        SqlitePreferences store(p);
        // The path is dereferenced below, so the test cannot go on without it.
        ASSERT_TRUE(store.movedAside());
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not the whole
        // binary content.
        EXPECT_TRUE(readBytes(*store.movedAside()) == broken) << "the moved copy differs from the file found";
        EXPECT_TRUE(store.movedAside()->filename().string().starts_with("profile.db.corrupt-"));
        EXPECT_TRUE(log.contains(store.movedAside()->string()));
        EXPECT_TRUE(store.entries().empty());

        store.setInt("coins", 10);
        // The replacement must itself pass the checks that the broken file failed, and it must
        // keep what was written to it.
        SqlitePreferences reopened(p);
        EXPECT_FALSE(reopened.movedAside());
        EXPECT_EQ(reopened.getInt("coins"), 10);
    }
}

TEST_F(StoreTest, AMovedCopyIsNeverOverwritten) {
    // A stopped clock gives both moves the same timestamp.
    platform::AdjustableClock clock;
    // The clock is declared before the stores that are given its address, so it outlives them.
    clock.freeze(true);
    LogCapture quiet;

    writeBytes(file, "first broken profile");
    fs::path firstCopy;
    {
        SqlitePreferences first(file, &clock);
        // value() throws when nothing was moved, which ends the test here instead of going on with
        // an empty path.
        firstCopy = first.movedAside().value();
    }
    // Someone already holds the next free name.
    const fs::path taken = dir / (firstCopy.filename().string() + "-2");
    writeBytes(taken, "someone else's file");

    writeBytes(file, "second broken profile");
    SqlitePreferences second(file, &clock);

    ASSERT_TRUE(second.movedAside());
    // Both moves want the same timestamped name. The first copy has it and "-2" is taken by the
    // stranger's file, so the number goes on to "-3".
    EXPECT_EQ(second.movedAside()->filename().string(), firstCopy.filename().string() + "-3");
    EXPECT_EQ(readBytes(firstCopy), "first broken profile");
    EXPECT_EQ(readBytes(taken), "someone else's file");
    EXPECT_EQ(readBytes(*second.movedAside()), "second broken profile");
    // The first copy, the stranger's file and the second copy. The fresh profile.db does not match
    // the prefix.
    EXPECT_EQ(movedCopies(dir).size(), 3u);
}

TEST_F(StoreTest, AnUnusableFileIsAnErrorAndIsLeftInPlace) {
    fs::create_directory(file); // a folder where the profile should be
    // A path that cannot be opened as a file is not treated as a damaged profile: the constructor
    // throws, and nothing is renamed or replaced.
    EXPECT_THROW(SqlitePreferences{file}, platform::StoreError);
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(movedCopies(dir).empty());

    // The store does not create missing parent folders.
    EXPECT_THROW(SqlitePreferences{dir / "no such folder" / "profile.db"}, platform::StoreError);
}

TEST_F(StoreTest, AKeyOrValueLongerThanARowCanHoldIsRefusedWhole) {
    // 4 GiB and 5 bytes starting with "coins": mapped, and never read past the first page.
    const std::size_t huge = (std::size_t{1} << 32) + 5;
    // Memory is only taken for pages that are touched, so this key of over 4 GiB costs about one
    // page. Its length is 4294967301, which leaves 5 when cut to 32 bits: exactly the length of
    // "coins".
    void* pages = mmap(nullptr, huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    std::memcpy(pages, "coins", 5);
    const std::string_view big(static_cast<const char*>(pages), huge);
    LogCapture log;
    {
        SqlitePreferences store(file);
        store.setInt("coins", 10);
        store.setInt(big, 7); // cut to 32 bits, this key used to land on "coins"
        store.setFloat(big, 1.5f);
        store.setString(big, "x");
        store.setString("note", big);
        const std::pair<std::string_view, std::int32_t> both[] = {{"spins", 3}, {big, 4}};
        // The group is refused as a whole because of its second pair. "spins" would be fine alone
        // but must not be stored, so the next line still finds one entry.
        store.setInts(both);
        EXPECT_EQ(store.entries().size(), 1u);
        EXPECT_EQ(store.getInt("coins"), 10);
    }
    // The view points into this mapping and must not be used from here on; the store that was
    // given it is already closed.
    munmap(pages, huge);
    EXPECT_TRUE(log.contains("at most")) << "the refusal is logged";
    // Opening the file again shows that the refused writes did not reach the disk either.
    SqlitePreferences reopened(file);
    ASSERT_EQ(reopened.entries().size(), 1u);
    EXPECT_EQ(reopened.getInt("coins"), 10);
}
