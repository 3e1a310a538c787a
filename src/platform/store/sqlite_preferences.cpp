/*
 * Keeps the profile's key-value rows in a map loaded at opening, and writes changes through to
 * SQLite with prepared statements. Opening checks the file, sets it up, loads the rows and
 * prepares the write statements, in that order; a damaged file is moved aside and the opening is
 * tried once more. Getters read just the map. Setters write to the database first and then update
 * the map whether or not that worked, so the two can differ until the next start.
 */
#include "platform/store/sqlite_preferences.h"

#include "platform/log.h"
#include "platform/store/sqlite_file.h"
#include "platform/store/profile_schema.h"

#include <sqlite3.h>

#include <cstdio>
#include <limits>

namespace platform {

namespace fs = std::filesystem;

namespace detail {

// The open connection and the two statements every write uses.
struct ProfileDatabase {
    sqlite3* handle = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;

    // Statements go before the connection they belong to. Finalizing or closing a null pointer
    // does nothing, so a half-opened database can be destroyed too.
    ~ProfileDatabase() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(erase);
        sqlite3_close_v2(handle);
    }

    std::string error() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

    // Runs sql; a text result (of a pragma) lands in result. Returns the SQLite code.
    int run(const char* sql, std::string* result = nullptr) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) return rc;
        bool first = true;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            // Only the first row's first column is kept: a check that lists several problems
            // leaves the first one in result.
            if (result && first) {
                const unsigned char* text = sqlite3_column_text(stmt, 0);
                *result = text ? reinterpret_cast<const char*>(text) : "";
            }
            first = false;
        }
        sqlite3_finalize(stmt);
        // A statement that ran to its end reports SQLITE_DONE; callers compare with SQLITE_OK, so
        // it is mapped here.
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
};

} // namespace detail

namespace {

// Reads one stored row into the cache; rows of types this store never writes are skipped.
void loadRow(sqlite3_stmt* row, std::map<std::string, PrefValue, std::less<>>& cache, const fs::path& path) {
    // The length comes from SQLite and not from a terminator, so a key with a zero byte inside
    // stays whole.
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                    static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    switch (sqlite3_column_type(row, 1)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(row, 1);
        // SQLite integers have 64 bits, the cache holds 32: 2147483647 is kept, 2147483648 is
        // skipped with a warning and its row stays in the file.
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
            log::warn("Profile ", path.string(), ": ignoring key \"", key, "\", its number ", v, " is out of range");
            return;
        }
        cache.emplace(std::move(key), static_cast<std::int32_t>(v));
        return;
    }
    case SQLITE_FLOAT:
        cache.emplace(std::move(key), static_cast<float>(sqlite3_column_double(row, 1)));
        return;
    case SQLITE_TEXT:
        cache.emplace(std::move(key), std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)),
                                                  static_cast<std::size_t>(sqlite3_column_bytes(row, 1))));
        return;
    default:
        log::warn("Profile ", path.string(), ": ignoring key \"", key, "\", its value has no usable type");
    }
}

// Opens the database at path and loads every row; on failure db is left unusable.
std::optional<OpenFailure> openDatabase(const fs::path& path, detail::ProfileDatabase& db,
                                        std::map<std::string, PrefValue, std::less<>>& cache) {
    // rc alone decides whether the file counts as damaged; the text is the connection's latest
    // error.
    const auto fail = [&](int rc, const std::string& what) {
        return OpenFailure{isDamageCode(rc), what + ": " + db.error()};
    };

    if (auto failure = openReadWrite(path, &db.handle)) return failure;
    int rc = SQLITE_OK;

    if ((rc = db.run(profile_sql::kBusyTimeout)) != SQLITE_OK) return fail(rc, "cannot set it up");

    // Check the file before changing anything in it, so that a moved-aside copy
    // is exactly what was found.
    std::string check;
    if ((rc = db.run("PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc, "cannot check it");
    // quick_check reports problems as rows and still ends without an error code, so its text must
    // be compared as well.
    if (check != "ok") return OpenFailure{true, "it failed its integrity check (" + check + ")"};
    std::string tables;
    if ((rc = db.run("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", &tables)) != SQLITE_OK)
        return fail(rc, "cannot read it");
    // A new file has no such table and counts "0"; it skips the next test and gets its table
    // further down.
    const bool hasTable = tables != "0";

    sqlite3_stmt* all = nullptr;
    // Preparing resolves the query's columns without running it, so a table of another shape shows
    // up before anything is written.
    if (hasTable && sqlite3_prepare_v2(db.handle, profile_sql::kSelectAll, -1, &all, nullptr) != SQLITE_OK) {
        // A database of some other program, with a "prefs" table of its own.
        return OpenFailure{true, "it is not a profile database (" + db.error() + ")"};
    }
    sqlite3_finalize(all);

    std::string mode;
    if ((rc = db.run(profile_sql::kJournalMode, &mode)) != SQLITE_OK) return fail(rc, "cannot set it up");
    // SQLite answers with the journal mode in force and reports no error when it keeps another
    // one. The profile still works then, so this is a warning and not a failure.
    if (mode != "wal") log::warn("Profile ", path.string(), " runs in journal mode ", mode, " instead of wal");
    if ((rc = db.run(profile_sql::kSynchronous)) != SQLITE_OK) return fail(rc, "cannot set it up");
    if ((rc = db.run(profile_sql::kCreateTable)) != SQLITE_OK) return fail(rc, "cannot create its table");

    if ((rc = sqlite3_prepare_v2(db.handle, profile_sql::kSelectAll, -1, &all, nullptr)) != SQLITE_OK)
        return fail(rc, "cannot read it");
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) loadRow(all, cache, path);
    // Released before rc is judged, so that a read that broke off midway does not leak the
    // statement. Rows read until then are already in the cache.
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) return fail(rc, "cannot read it");

    // If the first statement fails, || skips the second, so rc holds the code of the one that
    // failed.
    if ((rc = sqlite3_prepare_v2(db.handle, profile_sql::kUpsert, -1, &db.upsert, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(db.handle, profile_sql::kDelete, -1, &db.erase, nullptr)) != SQLITE_OK) {
        return fail(rc, "cannot prepare its statements");
    }
    return std::nullopt;
}

} // namespace

SqlitePreferences::SqlitePreferences(const fs::path& path, const WallClock* clock)
    : path_(path), db_(std::make_unique<detail::ProfileDatabase>()) {
    std::optional<OpenFailure> failure = openDatabase(path_, *db_, cache_);
    // Only damage leads to a move; other failures, such as a read-only file, leave the file in
    // place and throw below.
    if (failure && failure->damaged) {
        // Replacing the object closes the old connection before the file is renamed. The cache is
        // emptied because rows may have been loaded before the damage showed.
        db_ = std::make_unique<detail::ProfileDatabase>();
        cache_.clear();
        const SystemClock systemClock;
        try {
            movedAside_ = moveDamagedAside(path_, clock ? *clock : systemClock);
        } catch (const fs::filesystem_error& e) {
            throw StoreError("Cannot move the damaged profile " + path_.string() + " aside: " + e.code().message());
        }
        log::warn("Profile ", path_.string(), " is damaged (", failure->message, "); moved it to ",
                  movedAside_->string(), " and started a fresh profile");
        // The second and last try: if it fails too, even from damage, the constructor throws and
        // moves nothing again.
        failure = openDatabase(path_, *db_, cache_);
    }
    if (failure) throw StoreError("Cannot use the profile " + path_.string() + ": " + failure->message);
}

// Defined here, where ProfileDatabase is complete, because unique_ptr cannot delete an incomplete
// type.
SqlitePreferences::~SqlitePreferences() = default;

// A key stored with another type gives the default, without conversion: after setFloat of 2.5,
// getInt returns defaultValue although hasKey is true.
std::int32_t SqlitePreferences::getInt(std::string_view key, std::int32_t defaultValue) const {
    const auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float SqlitePreferences::getFloat(std::string_view key, float defaultValue) const {
    const auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string SqlitePreferences::getString(std::string_view key, std::string_view defaultValue) const {
    const auto it = cache_.find(key);
    if (it != cache_.end()) {
        if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    }
    return std::string(defaultValue);
}

void SqlitePreferences::setInt(std::string_view key, std::int32_t value) {
    upsert(key, value);
    remember(key, value);
}

void SqlitePreferences::setFloat(std::string_view key, float value) {
    upsert(key, value);
    remember(key, value);
}

void SqlitePreferences::setString(std::string_view key, std::string_view value) {
    // upsert binds the text in place, so v must stay unmoved until it returns; only then does it
    // go into the cache.
    PrefValue v{std::string(value)};
    upsert(key, v);
    remember(key, std::move(v));
}

void SqlitePreferences::setInts(std::span<const std::pair<std::string_view, std::int32_t>> values) {
    // IMMEDIATE takes the write lock at once, so a lock held by another connection shows here and
    // not halfway through the values.
    if (db_->run("BEGIN IMMEDIATE") != SQLITE_OK) {
        log::error("Could not start a write in ", path_.string(), ": ", db_->error());
    } else {
        bool ok = true;
        // After a refused value the loop runs on without writing: if the second of three fails,
        // the third is not tried.
        for (const auto& [key, value] : values) ok = ok && upsert(key, value);
        if (!ok || db_->run("COMMIT") != SQLITE_OK) {
            // A failed upsert has already logged its own error, so only a failed commit is logged
            // here.
            if (ok) log::error("Could not commit a write in ", path_.string(), ": ", db_->error());
            // A failed COMMIT can leave the transaction open, and the next BEGIN would then be
            // refused.
            db_->run("ROLLBACK");
        }
    }
    for (const auto& [key, value] : values) remember(key, value);
}

bool SqlitePreferences::hasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

bool SqlitePreferences::upsert(std::string_view key, const PrefValue& value) {
    sqlite3_stmt* s = db_->upsert;
    // SQLITE_STATIC makes SQLite use the caller's bytes without a copy; they must stay valid until
    // the bindings are cleared below.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(s, 2, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        // A finite float widens to double without loss, so the narrowing in loadRow gives back the
        // same value.
        sqlite3_bind_double(s, 2, *f);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(s, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(s);
    // The statement is shared by all writes, so it is reset after a failure too; rc keeps the
    // step's result for the test below.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc == SQLITE_DONE) return true;
    log::error("Could not save \"", key, "\" in ", path_.string(), ": ", db_->error());
    return false;
}

// The game keeps running on the values it wrote even when the disk refused
// them; only the next start would miss them.
void SqlitePreferences::remember(std::string_view key, PrefValue value) {
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second = std::move(value);
    } else {
        cache_.emplace(std::string(key), std::move(value));
    }
}

void SqlitePreferences::deleteKey(std::string_view key) {
    const auto it = cache_.find(key);
    // The map decides what exists: a row that loadRow skipped is not found here and stays in the
    // file.
    if (it == cache_.end()) return;
    sqlite3_stmt* s = db_->erase;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) log::error("Could not delete \"", key, "\" from ", path_.string(), ": ", db_->error());
    // The entry goes even when the file refused the delete; the row would then be back at the next
    // start.
    cache_.erase(it);
}

// Returns a copy in key order, as the map is sorted; later writes do not change it.
std::vector<std::pair<std::string, PrefValue>> SqlitePreferences::entries() const {
    return {cache_.begin(), cache_.end()};
}

} // namespace platform
