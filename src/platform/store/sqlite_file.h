#pragma once
// What the SQLite files of the data folder (the profile, the reminder schedule)
// share: how they are opened, and what is done with a file that is damaged or
// is not theirs: it is moved aside, with the companion files SQLite keeps
// beside it, and a fresh one is started.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/clock.h"

struct sqlite3;

namespace platform {

/// Why a file could not be opened as the database it should be.
struct OpenFailure {
    bool damaged = false; ///< the file is broken or not ours: move it aside and start over
    std::string message;
};

/// Opens (or creates) a database for reading and writing, with extended result
/// codes; the handle is set even on failure (close it with sqlite3_close_v2).
std::optional<OpenFailure> openReadWrite(const std::filesystem::path& path, sqlite3** handle);

/// True for the SQLite result codes that mean the file is broken or not a database.
bool isDamageCode(int sqliteCode);

/// Moves a database and its companions to "<name>.corrupt-<local time>", never
/// over an earlier moved copy; returns the new name. Throws
/// std::filesystem::filesystem_error when the file cannot be moved.
std::filesystem::path moveDamagedAside(const std::filesystem::path& path, const WallClock& clock);

} // namespace platform
