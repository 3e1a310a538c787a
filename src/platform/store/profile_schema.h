#pragma once
// The profile database's settings and statements, shared by the store and by
// the benchmark that measures it against plain SQLite.

namespace platform::profile_sql {

// WAL with FULL sync makes every commit durable (power loss included) while a
// commit costs one WAL append and one fsync.
inline constexpr const char* kJournalMode = "PRAGMA journal_mode=WAL";
inline constexpr const char* kSynchronous = "PRAGMA synchronous=FULL";
// Another process holding the lock (a second copy of the game) gets a short grace.
inline constexpr const char* kBusyTimeout = "PRAGMA busy_timeout=1000";

// The value column has no declared type, so each row keeps the type it was
// written with: INTEGER for int32, REAL for float, TEXT for string.
inline constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
// The table as SQLite keeps it in the schema: a profile holds this and nothing else.
inline constexpr const char* kStoredTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
inline constexpr const char* kSelectAll = "SELECT key, value FROM prefs";
inline constexpr const char* kSelectOne = "SELECT value FROM prefs WHERE key = ?1";
inline constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
inline constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";

} // namespace platform::profile_sql
