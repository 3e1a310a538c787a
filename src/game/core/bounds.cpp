/*
 * Clamps stored levels, and works out int32 sums and products in 64 bits before narrowing them.
 */
#include "game/core/bounds.h"

#include <algorithm>
#include <limits>

#include "game/core/preference_store.h"

namespace bounds {

namespace {
std::int32_t toInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
} // namespace

// The default is clamped as well: a stored 5000 gives 999, and a default of -1 gives 0.
std::int32_t storedLevel(std::string_view key, std::int32_t defaultValue) {
    return std::clamp(PreferenceStore::get().getInt(key, defaultValue), 0, kMaxLevel);
}

std::int32_t saturatingAdd(std::int32_t a, std::int64_t b) {
    // b is clamped first so the 64-bit sum itself cannot overflow.
    return toInt32(std::int64_t{a} + std::clamp<std::int64_t>(b, std::numeric_limits<std::int32_t>::min() * 2LL,
                                                              std::numeric_limits<std::int32_t>::max() * 2LL));
}

// The product of two int32 values fits in 64 bits, so 100000 x 100000 is exact before it is
// clamped to 2147483647.
std::int32_t saturatingMul(std::int32_t a, std::int32_t b) { return toInt32(std::int64_t{a} * b); }

} // namespace bounds
