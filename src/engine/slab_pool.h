#pragma once
// A pool of small blocks by size class, carved from slabs in order: blocks
// taken one after another sit next to each other, so per-frame walks over
// what they hold stream through memory. Freed blocks are reused; slabs live for
// the whole process. Once every block of a class is back (a whole scene went),
// the class starts again at the front of its first slab, so the next scene is
// laid out in order too rather than in the order the last one was freed.
// Main thread only.
#include <cstddef>
#include <new>
#include <vector>

namespace engine {

template <std::size_t Grain, std::size_t Classes, std::size_t SlabBytes> class SlabPool {
public:
    void* allocate(std::size_t size) {
        const std::size_t c = (size + Grain - 1) / Grain;
        if (c >= Classes) return ::operator new(size);
        SizeClass& sc = classes_[c];
        ++sc.live;
        if (sc.free) {
            FreeNode* n = sc.free;
            sc.free = n->next;
            return n;
        }
        const std::size_t bytes = c * Grain;
        if (static_cast<std::size_t>(sc.end - sc.cursor) < bytes) { // no arithmetic on a null cursor
            if (++sc.slab >= sc.slabs.size()) sc.slabs.push_back(static_cast<char*>(::operator new(SlabBytes)));
            sc.cursor = sc.slabs[sc.slab];
            sc.end = sc.cursor + SlabBytes;
        }
        void* p = sc.cursor;
        sc.cursor += bytes;
        return p;
    }

    void free(void* p, std::size_t size) {
        const std::size_t c = (size + Grain - 1) / Grain;
        if (c >= Classes) {
            ::operator delete(p);
            return;
        }
        SizeClass& sc = classes_[c];
        if (--sc.live == 0) { // all back: carve from the front again
            sc.free = nullptr;
            sc.slab = 0;
            sc.cursor = sc.slabs[0];
            sc.end = sc.cursor + SlabBytes;
            return;
        }
        auto* n = static_cast<FreeNode*>(p);
        n->next = sc.free;
        sc.free = n;
    }

private:
    static_assert(Grain >= sizeof(void*) && (Classes - 1) * Grain <= SlabBytes);
    struct FreeNode {
        FreeNode* next;
    };
    struct SizeClass {
        FreeNode* free = nullptr;
        char* cursor = nullptr;
        char* end = nullptr;
        std::size_t live = 0;
        std::size_t slab = static_cast<std::size_t>(-1); // index of the slab being carved
        std::vector<char*> slabs;
    };
    SizeClass classes_[Classes] = {};
};

} // namespace engine
