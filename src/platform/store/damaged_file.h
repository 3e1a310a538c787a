#pragma once
// What the SQLite files of the data folder (the profile, the reminder schedule)
// do with a file that is damaged or is not theirs: it is moved aside, with the
// companion files SQLite keeps beside it, and a fresh one is started.
#include <filesystem>

#include "platform/clock.h"

namespace platform {

/// True for the SQLite result codes that mean the file is broken or not a database.
bool isDamageCode(int sqliteCode);

/// Moves a database and its companions to "<name>.corrupt-<local time>", never
/// over an earlier moved copy; returns the new name. Throws
/// std::filesystem::filesystem_error when the file cannot be moved.
std::filesystem::path moveDamagedAside(const std::filesystem::path& path, const WallClock& clock);

} // namespace platform
