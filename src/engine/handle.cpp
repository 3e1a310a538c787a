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
// and no moment with two tables alive, however many things a scene makes. A new thing takes the
// lowest free slot, so a scene built after another one's teardown fills the table in order and its
// slots are visited one after another, not in the order the last scene happened to free them.
constexpr std::uint32_t kPageBits = 12;
constexpr std::uint32_t kPageSize = 1u << kPageBits;

struct Table {
    std::vector<std::unique_ptr<Slot[]>> pages;
    std::uint32_t count = 0;           // slots handed out so far; slot 0 stays the null handle
    std::vector<std::uint64_t> free;   // a bit a slot below count: free
    std::vector<std::uint64_t> words;  // a bit a word of `free`: it has a free slot

    Table() {
        pages.push_back(std::make_unique<Slot[]>(kPageSize));
        at(0).generation = 0;
        count = 1;
    }
    Slot& at(std::uint32_t i) { return pages[i >> kPageBits][i & (kPageSize - 1)]; }

    std::uint32_t take() {
        for (std::size_t s = 0; s < words.size(); ++s) {
            if (!words[s]) continue;
            const std::size_t w = s * 64 + static_cast<std::size_t>(__builtin_ctzll(words[s]));
            const auto bit = static_cast<std::uint32_t>(__builtin_ctzll(free[w]));
            free[w] &= free[w] - 1;
            if (!free[w]) words[s] &= ~(std::uint64_t(1) << (w % 64));
            return static_cast<std::uint32_t>(w * 64) + bit;
        }
        const std::uint32_t index = count++;
        if ((index >> kPageBits) >= pages.size()) pages.push_back(std::make_unique<Slot[]>(kPageSize));
        return index;
    }
    void give(std::uint32_t index) {
        const std::size_t w = index / 64;
        if (w >= free.size()) free.resize(w + 1, 0);
        if (w / 64 >= words.size()) words.resize(w / 64 + 1, 0);
        free[w] |= std::uint64_t(1) << (index % 64);
        words[w / 64] |= std::uint64_t(1) << (w % 64);
    }
};

Table& table() {
    static auto* t = new Table; // never destroyed: things may be released during exit
    return *t;
}
} // namespace

HandleId acquire(void* thing) {
    Table& t = table();
    const std::uint32_t index = t.take();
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
    t.give(id.index);
}

void* resolve(HandleId id) {
    Table& t = table();
    if (id.index >= t.count) return nullptr;
    const Slot& s = t.at(id.index);
    return s.generation == id.generation ? s.thing : nullptr;
}

} // namespace engine::handles
