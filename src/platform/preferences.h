#pragma once
// The player's preference store: small values by key that outlive the process.
// Each key holds one value of one type (int32, float or string); a read names
// the type it expects and gets its default when the key is missing or holds
// another type. Writes are durable when they return.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

/// One stored value.
using PrefValue = std::variant<std::int32_t, float, std::string>;

class Preferences {
public:
    virtual ~Preferences() = default;

    /// The int32 under key, or defaultValue when there is none.
    virtual std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const = 0;
    /// The float under key, or defaultValue when there is none.
    virtual float getFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    /// The string under key, or defaultValue when there is none.
    virtual std::string getString(std::string_view key, std::string_view defaultValue = {}) const = 0;

    /// Stores value under key, replacing whatever the key held (of any type).
    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    /// Stores several int32 values, in order, as one write: after a crash either all or none are there.
    virtual void setInts(std::span<const std::pair<std::string_view, std::int32_t>> values) = 0;

    /// Whether key holds a value of any type.
    virtual bool hasKey(std::string_view key) const = 0;
    /// Removes key; nothing happens when it is missing.
    virtual void deleteKey(std::string_view key) = 0;

    /// Every stored key with its value, ordered by key (for dumps and QA).
    virtual std::vector<std::pair<std::string, PrefValue>> entries() const = 0;
};

} // namespace platform
