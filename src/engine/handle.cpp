#include "engine/handle.h"

#include <memory>
#include <vector>

namespace engine::handles {
namespace {
struct Slot {
    void* thing = nullptr;
    std::uint32_t generation = 1;
};

// Slots in pages that never move: the table grows a page at a time, with no copy of what it holds
// and no moment with two tables alive, however many things a scene makes.
constexpr std::uint32_t kPageBits = 12;
constexpr std::uint32_t kPageSize = 1u << kPageBits;

struct Table {
    std::vector<std::unique_ptr<Slot[]>> pages;
    std::uint32_t count = 0; // slots handed out so far; slot 0 stays the null handle
    std::vector<std::uint32_t> free;

    Table() {
        grow();
        at(0).generation = 0;
        count = 1;
    }
    Slot& at(std::uint32_t i) { return pages[i >> kPageBits][i & (kPageSize - 1)]; }
    void grow() { pages.push_back(std::make_unique<Slot[]>(kPageSize)); }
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
        index = t.count++;
        if ((index >> kPageBits) >= t.pages.size()) t.grow();
    }
    Slot& s = t.at(index);
    s.thing = thing;
    return {index, s.generation};
}

void release(HandleId id) {
    Table& t = table();
    if (id.index == 0 || id.index >= t.count) return;
    Slot& s = t.at(id.index);
    if (s.generation != id.generation) return;
    s.thing = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1; // never reuse the null generation
    t.free.push_back(id.index);
}

void* resolve(HandleId id) {
    Table& t = table();
    if (id.index >= t.count) return nullptr;
    const Slot& s = t.at(id.index);
    return s.generation == id.generation ? s.thing : nullptr;
}

} // namespace engine::handles
