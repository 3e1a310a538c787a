// The preference store against plain SQLite running the same statements with
// the same journal and sync settings, in the same process and folder.
//   store_bench [--benchmark_filter=...]   (the files go to $TMPDIR)
#include "platform/store/profile_schema.h"
#include "platform/store/sqlite_preferences.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

// A fresh folder per benchmark, holding a profile of typical size.
class Folder {
public:
    Folder() {
        // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer;
        // afterwards the string holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "fs-store-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    // Each benchmark declares its Folder first. Locals are destroyed in reverse order, so the
    // database is closed before its files are deleted.
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

void fillTypicalProfile(platform::Preferences& p) {
    // The stars cycle 0, 1, 2 over 40 keys; with the four keys below, the profile holds 44
    // entries.
    for (int i = 0; i < 40; ++i) p.setInt("levelStars" + std::to_string(i), i % 3);
    p.setInt("coins", 1500);
    p.setInt("Level", 12);
    p.setFloat("weight", 1.5f);
    p.setString("name", "runner");
}

// Plain SQLite, set up as the store sets itself up.
class RawDb {
public:
    explicit RawDb(const fs::path& file) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        // The table must exist before the statements below are prepared, because SQLite resolves
        // table names when it compiles a statement.
        for (const char* sql : {platform::profile_sql::kBusyTimeout, platform::profile_sql::kJournalMode,
                                platform::profile_sql::kSynchronous, platform::profile_sql::kCreateTable}) {
            if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
        }
        // Compiled once and kept for the connection's life, so the timed loops pay for bind, step
        // and reset but not for parsing SQL.
        sqlite3_prepare_v2(db_, platform::profile_sql::kUpsert, -1, &upsert_, nullptr);
        sqlite3_prepare_v2(db_, platform::profile_sql::kSelectOne, -1, &select_, nullptr);
    }
    ~RawDb() {
        // Statements go before their connection: sqlite3_close_v2 would otherwise keep it open
        // until the last one is finalized.
        sqlite3_finalize(upsert_);
        sqlite3_finalize(select_);
        sqlite3_close_v2(db_);
    }
    void setInt(const std::string& key, int value) {
        // SQLITE_STATIC makes SQLite keep the pointer without copying the text. The key has to
        // live until the step is done, which even a temporary argument does, and each call binds a
        // new key before stepping.
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, value);
        if (sqlite3_step(upsert_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        // A statement that has been stepped must be reset before it can be bound again.
        sqlite3_reset(upsert_);
    }
    int getInt(const std::string& key) {
        sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        // A missing key reads as 0. The column is copied out before the reset, which ends access
        // to the row.
        const int v = sqlite3_step(select_) == SQLITE_ROW ? sqlite3_column_int(select_, 0) : 0;
        sqlite3_reset(select_);
        return v;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

void StoreWrite(benchmark::State& state) {
    Folder folder;
    platform::SqlitePreferences store(folder.path / platform::kProfileFileName);
    fillTypicalProfile(store);
    int coins = 0;
    // The counter moves on every pass, so no write repeats the value already stored: 1500 is
    // replaced by 1, then 2, and so on.
    for (auto _ : state) store.setInt("coins", ++coins);
}

void RawSqliteWrite(benchmark::State& state) {
    Folder folder;
    RawDb raw(folder.path / "raw.db");
    for (int i = 0; i < 40; ++i) raw.setInt("levelStars" + std::to_string(i), i % 3);
    const std::string key = "coins";
    int coins = 0;
    for (auto _ : state) raw.setInt(key, ++coins);
}

void StoreCachedRead(benchmark::State& state) {
    Folder folder;
    platform::SqlitePreferences store(folder.path / platform::kProfileFileName);
    fillTypicalProfile(store);
    // DoNotOptimize keeps the compiler from discarding a read whose result is otherwise unused.
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("coins"));
}

void RawSqlitePointRead(benchmark::State& state) {
    Folder folder;
    RawDb raw(folder.path / "raw.db");
    for (int i = 0; i < 40; ++i) raw.setInt("levelStars" + std::to_string(i), i % 3);
    raw.setInt("coins", 1500);
    const std::string key = "coins";
    for (auto _ : state) benchmark::DoNotOptimize(raw.getInt(key));
}

void StoreOpen(benchmark::State& state) {
    Folder folder;
    const fs::path file = folder.path / platform::kProfileFileName;
    {
        // The inner scope closes the filling store first, so the loop opens an existing, filled
        // profile that no other store here holds open.
        platform::SqlitePreferences store(file);
        fillTypicalProfile(store);
    }
    // The store is a temporary of the loop body, so each iteration times its destruction as well
    // as its opening.
    for (auto _ : state) platform::SqlitePreferences store(file);
}

} // namespace

// Writes and reads alternate store / raw so that both see the same disk state.
BENCHMARK(StoreWrite)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(RawSqliteWrite)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(StoreCachedRead)->Unit(benchmark::kNanosecond);
BENCHMARK(RawSqlitePointRead)->Unit(benchmark::kNanosecond);
BENCHMARK(StoreOpen)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
