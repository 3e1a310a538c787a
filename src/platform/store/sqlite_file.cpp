/*
 * Opens SQLite files for writing and gets damaged ones out of the way. openReadWrite sorts a
 * failed open into damaged or merely unusable through isDamageCode. moveDamagedAside first finds a
 * free timestamped name, then renames the database and after it the companions.
 */
#include "platform/store/sqlite_file.h"

#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Companion files SQLite keeps next to a database; they travel with it when it is moved.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

std::string stamp(const WallClock& clock) {
    const LocalDateTime t = clock.localNow();
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

bool anyExists(const fs::path& base) {
    std::error_code ec;
    if (fs::exists(base, ec)) return true;
    for (const char* suffix : kCompanions) {
        if (fs::exists(base.string() + suffix, ec)) return true;
    }
    return false;
}

} // namespace

bool isDamageCode(int sqliteCode) {
    // Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB, 267, masks to
    // 11, which is SQLITE_CORRUPT.
    const int primary = sqliteCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::optional<OpenFailure> openReadWrite(const fs::path& path, sqlite3** handle) {
    const int rc = sqlite3_open_v2(path.c_str(), handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK)
        return OpenFailure{isDamageCode(rc), std::string("cannot open it: ") + (*handle ? sqlite3_errmsg(*handle) : "out of memory")};
    sqlite3_extended_result_codes(*handle, 1);
    // SQLite may open a write-protected file read-only and still report success, so this is asked
    // separately.
    if (sqlite3_db_readonly(*handle, "main") == 1) return OpenFailure{false, "it is read-only"};
    return std::nullopt;
}

fs::path moveDamagedAside(const fs::path& path, const WallClock& clock) {
    const std::string base = path.string() + ".corrupt-" + stamp(clock);
    fs::path target = base;
    // A leftover companion alone also makes a name taken; further moves within the same second get
    // "-2", then "-3".
    for (int n = 2; anyExists(target); ++n) target = base + "-" + std::to_string(n);

    // The database goes first: if this throws, its companions still lie beside it.
    fs::rename(path, target);
    std::error_code ec;
    for (const char* suffix : kCompanions) {
        const fs::path companion = path.string() + suffix;
        if (fs::exists(companion, ec)) fs::rename(companion, target.string() + suffix, ec);
    }
    return target;
}

} // namespace platform
