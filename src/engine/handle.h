#pragma once
// Generation-checked handles. Every object and component takes a slot in one
// table when it is made and frees it when it is destroyed; the slot's generation
// then moves on, so an old handle reads as null instead of dangling.
#include <cstdint>

namespace engine {

struct HandleId {
    std::uint32_t index = 0; ///< 0 is the null handle
    std::uint32_t generation = 0;
    bool operator==(const HandleId&) const = default;
};

/// A handle as one number (index, then generation): a map key that tells two lives of one slot apart.
inline std::uint64_t packed(HandleId id) { return (std::uint64_t(id.index) << 32) | id.generation; }
inline HandleId unpacked(std::uint64_t n) {
    return HandleId{static_cast<std::uint32_t>(n >> 32), static_cast<std::uint32_t>(n & 0xffffffffu)};
}

namespace handles {
/// Takes a slot for a live thing.
HandleId acquire(void* thing);
/// Frees a slot; every handle to it reads null from now on.
void release(HandleId id);
/// The live thing behind a handle, or nullptr.
void* resolve(HandleId id);
} // namespace handles

} // namespace engine
