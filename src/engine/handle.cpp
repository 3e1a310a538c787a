#include "engine/handle.h"

#include <vector>

namespace engine::handles {
namespace {
struct Slot {
    void* thing = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{nullptr, 0}}; // slot 0 stays the null handle
    std::vector<std::uint32_t> free;
};

Table& table() {
    static Table t;
    return t;
}
} // namespace

HandleId acquire(void* thing) {
    Table& t = table();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].thing = thing;
    return {index, t.slots[index].generation};
}

void release(HandleId id) {
    Table& t = table();
    if (id.index == 0 || id.index >= t.slots.size() || t.slots[id.index].generation != id.generation) return;
    Slot& s = t.slots[id.index];
    s.thing = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1; // never reuse the null generation
    t.free.push_back(id.index);
}

void* resolve(HandleId id) {
    const Table& t = table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.thing : nullptr;
}

} // namespace engine::handles
