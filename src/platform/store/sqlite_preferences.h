#pragma once
// The preference store on disk: one SQLite file (profile.db in the data folder).
// Every write is its own durable transaction; reads come from an in-memory copy
// that every write updates, so reading costs a map lookup. A file that is
// damaged or is not a profile database is moved aside (never over an earlier
// moved copy) and the game starts on a fresh profile.
#include "platform/clock.h"
#include "platform/preferences.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace platform {

namespace detail {
struct ProfileDatabase;
}

/// The profile's file name inside the data folder.
inline constexpr const char* kProfileFileName = "profile.db";

/// The profile file cannot be used at all (no permission, read-only, disk
/// error); a damaged file is not an error, it is replaced.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SqlitePreferences final : public Preferences {
public:
    /// Opens or creates the profile at path; clock names moved-aside copies
    /// (the system clock when null). Throws StoreError when the file is unusable.
    explicit SqlitePreferences(const std::filesystem::path& path, const WallClock* clock = nullptr);
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const override;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    void setInts(std::span<const std::pair<std::string_view, std::int32_t>> values) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    std::vector<std::pair<std::string, PrefValue>> entries() const override;

    const std::filesystem::path& path() const { return path_; }
    /// Where a damaged file found when opening was moved, if one was.
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

private:
    /// Whether a key with a text of that many bytes fits a row; logs when it does not.
    /// A write that does not fit is refused whole: neither saved nor remembered.
    bool fits(std::string_view key, std::size_t textBytes) const;
    /// Runs one upsert; returns false (after logging) when the disk refused it.
    bool upsert(std::string_view key, const PrefValue& value);
    void remember(std::string_view key, PrefValue value);

    std::filesystem::path path_;
    std::optional<std::filesystem::path> movedAside_;
    std::unique_ptr<detail::ProfileDatabase> db_;
    std::map<std::string, PrefValue, std::less<>> cache_;
};

} // namespace platform
