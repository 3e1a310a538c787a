#pragma once
// A pool of small blocks by size class, carved from slabs in order: blocks
// taken one after another sit next to each other, so per-frame walks over
// what they hold stream through memory. Freed blocks are reused; slabs live for
// the whole process. Main thread only.
#include <cstddef>
#include <new>

namespace engine {

template <std::size_t Grain, std::size_t Classes, std::size_t SlabBytes> class SlabPool {
public:
    void* allocate(std::size_t size) {
        const std::size_t c = (size + Grain - 1) / Grain;
        if (c >= Classes) return ::operator new(size);
        SizeClass& sc = classes_[c];
        if (sc.free) {
            FreeNode* n = sc.free;
            sc.free = n->next;
            return n;
        }
        const std::size_t bytes = c * Grain;
        if (static_cast<std::size_t>(sc.end - sc.cursor) < bytes) { // no arithmetic on a null cursor
            sc.cursor = static_cast<char*>(::operator new(SlabBytes));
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
        auto* n = static_cast<FreeNode*>(p);
        n->next = classes_[c].free;
        classes_[c].free = n;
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
    };
    SizeClass classes_[Classes] = {};
};

} // namespace engine
