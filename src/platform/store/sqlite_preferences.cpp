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
            if (result && first) {
                const unsigned char* text = sqlite3_column_text(stmt, 0);
                *result = text ? reinterpret_cast<const char*>(text) : "";
            }
            first = false;
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
};

} // namespace detail

namespace {

// Reads one stored row into the cache; rows of types this store never writes are skipped.
void loadRow(sqlite3_stmt* row, std::map<std::string, PrefValue, std::less<>>& cache, const fs::path& path) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                    static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    switch (sqlite3_column_type(row, 1)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(row, 1);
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

// What the schema holds: nothing yet (a new file), exactly our table, or something else.
enum class Schema { Empty, Profile, Foreign };

Schema readSchema(detail::ProfileDatabase& db, int& rc, std::string& found) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db.handle, "SELECT type, name, sql FROM sqlite_schema", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return Schema::Foreign;
    int objects = 0;
    bool ours = false;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto text = [&](int col) {
            const unsigned char* t = sqlite3_column_text(stmt, col);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        ++objects;
        const std::string type = text(0), name = text(1);
        if (type == "table" && name == "prefs" && text(2) == profile_sql::kStoredTable) {
            ours = true;
        } else if (found.empty()) {
            found = "it holds the " + type + " \"" + name + "\"";
        }
    }
    sqlite3_finalize(stmt);
    rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    if (objects == 0) return Schema::Empty;
    if (ours && objects == 1) return Schema::Profile;
    if (found.empty()) found = "its tables are not a profile's";
    return Schema::Foreign;
}

// Opens the database at path and loads every row; on failure db is left unusable.
std::optional<OpenFailure> openDatabase(const fs::path& path, detail::ProfileDatabase& db,
                                        std::map<std::string, PrefValue, std::less<>>& cache) {
    const auto fail = [&](int rc, const std::string& what) {
        return OpenFailure{isDamageCode(rc), what + ": " + db.error()};
    };
    // Past the checks of the file, anything that goes wrong for a reason other
    // than the file's place means the file is not one of our profiles.
    const auto notOurs = [&](int rc, const std::string& what) {
        if (isPlaceCode(rc)) {
            const fs::path culprit = refusingFile(path);
            return OpenFailure{false, (culprit == path ? std::string() : culprit.string() + ": ") + what + ": " +
                                          db.error()};
        }
        return OpenFailure{true, "it is not a profile database (" + what + ": " + db.error() + ")"};
    };

    if (auto failure = openReadWrite(path, &db.handle)) return failure;
    int rc = SQLITE_OK;

    if ((rc = db.run(profile_sql::kBusyTimeout)) != SQLITE_OK) return fail(rc, "cannot set it up");

    // Check the file before changing anything in it, so that a moved-aside copy
    // is exactly what was found, and another program's database is never written into.
    // The full check, not the quick one: keys out of order (which the quick check
    // misses) would make later writes land beside the rows they should replace.
    std::string check;
    if ((rc = db.run("PRAGMA integrity_check", &check)) != SQLITE_OK) return fail(rc, "cannot check it");
    if (check != "ok") return OpenFailure{true, "it failed its integrity check (" + check + ")"};
    std::string found;
    const Schema schema = readSchema(db, rc, found);
    if (rc != SQLITE_OK) return fail(rc, "cannot read it");
    if (schema == Schema::Foreign) return OpenFailure{true, "it is not a profile database (" + found + ")"};

    std::string mode;
    if ((rc = db.run(profile_sql::kJournalMode, &mode)) != SQLITE_OK) return fail(rc, "cannot set it up");
    if (mode != "wal") log::warn("Profile ", path.string(), " runs in journal mode ", mode, " instead of wal");
    if ((rc = db.run(profile_sql::kSynchronous)) != SQLITE_OK) return fail(rc, "cannot set it up");
    if (schema == Schema::Empty && (rc = db.run(profile_sql::kCreateTable)) != SQLITE_OK)
        return notOurs(rc, "cannot create its table");

    sqlite3_stmt* all = nullptr;
    if ((rc = sqlite3_prepare_v2(db.handle, profile_sql::kSelectAll, -1, &all, nullptr)) != SQLITE_OK)
        return notOurs(rc, "cannot read it");
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) loadRow(all, cache, path);
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) return notOurs(rc, "cannot read it");

    if ((rc = sqlite3_prepare_v2(db.handle, profile_sql::kUpsert, -1, &db.upsert, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(db.handle, profile_sql::kDelete, -1, &db.erase, nullptr)) != SQLITE_OK) {
        return notOurs(rc, "cannot prepare its statements");
    }

    // One write that changes nothing in the end: a profile the game cannot save
    // into (a read-only -wal, a full disk) is found now, not after a level's progress is lost.
    std::string probe = "\x01write-check";
    while (cache.count(probe)) probe += '_';
    const auto write = [&](sqlite3_stmt* s, bool withValue) {
        sqlite3_bind_text64(s, 1, probe.data(), probe.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (withValue) sqlite3_bind_int(s, 2, 0);
        const int r = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return r == SQLITE_DONE ? SQLITE_OK : r;
    };
    if ((rc = db.run("BEGIN IMMEDIATE")) != SQLITE_OK || (rc = write(db.upsert, true)) != SQLITE_OK ||
        (rc = write(db.erase, false)) != SQLITE_OK || (rc = db.run("COMMIT")) != SQLITE_OK) {
        const OpenFailure failure = notOurs(rc, "a test write failed");
        db.run("ROLLBACK");
        return failure;
    }
    return std::nullopt;
}

} // namespace

SqlitePreferences::SqlitePreferences(const fs::path& path, const WallClock* clock)
    : path_(path), db_(std::make_unique<detail::ProfileDatabase>()) {
    std::optional<OpenFailure> failure = openDatabase(path_, *db_, cache_);
    if (failure && failure->damaged) {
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
        failure = openDatabase(path_, *db_, cache_);
    }
    if (failure) throw StoreError("Cannot use the profile " + path_.string() + ": " + failure->message);
}

SqlitePreferences::~SqlitePreferences() = default;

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

bool SqlitePreferences::fits(std::string_view key, std::size_t textBytes) const {
    // The limit is SQLite's longest string or row; both parts count towards the row.
    const auto limit = static_cast<std::size_t>(sqlite3_limit(db_->handle, SQLITE_LIMIT_LENGTH, -1));
    if (key.size() <= limit && textBytes <= limit - key.size()) return true;
    log::error("Not saving a key of ", key.size(), " bytes with a value of ", textBytes, " bytes in ", path_.string(),
               ": a profile holds at most ", limit, " bytes a key and value");
    return false;
}

void SqlitePreferences::setInt(std::string_view key, std::int32_t value) {
    if (!fits(key, 0)) return;
    upsert(key, value);
    remember(key, value);
}

void SqlitePreferences::setFloat(std::string_view key, float value) {
    if (!fits(key, 0)) return;
    upsert(key, value);
    remember(key, value);
}

void SqlitePreferences::setString(std::string_view key, std::string_view value) {
    if (!fits(key, value.size())) return;
    PrefValue v{std::string(value)};
    upsert(key, v);
    remember(key, std::move(v));
}

void SqlitePreferences::setInts(std::span<const std::pair<std::string_view, std::int32_t>> values) {
    for (const auto& entry : values) {
        if (!fits(entry.first, 0)) return;
    }
    if (db_->run("BEGIN IMMEDIATE") != SQLITE_OK) {
        log::error("Could not start a write in ", path_.string(), ": ", db_->error());
    } else {
        bool ok = true;
        for (const auto& [key, value] : values) ok = ok && upsert(key, value);
        if (!ok || db_->run("COMMIT") != SQLITE_OK) {
            if (ok) log::error("Could not commit a write in ", path_.string(), ": ", db_->error());
            db_->run("ROLLBACK");
        }
    }
    for (const auto& [key, value] : values) remember(key, value);
}

bool SqlitePreferences::hasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

bool SqlitePreferences::upsert(std::string_view key, const PrefValue& value) {
    sqlite3_stmt* s = db_->upsert;
    sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(s, 2, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(s, 2, *f);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text64(s, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    const int rc = sqlite3_step(s);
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
    if (it == cache_.end()) return;
    sqlite3_stmt* s = db_->erase;
    sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) log::error("Could not delete \"", key, "\" from ", path_.string(), ": ", db_->error());
    cache_.erase(it);
}

std::vector<std::pair<std::string, PrefValue>> SqlitePreferences::entries() const {
    return {cache_.begin(), cache_.end()};
}

} // namespace platform
