#include "engine/component.h"

#include "engine/engine.h"

namespace engine {

namespace detail {
thread_local RefFixups* g_refFixups = nullptr;

std::uint32_t nextComponentType() {
    static std::uint32_t next = 0;
    return next++;
}
} // namespace detail

Component::~Component() { handles::release(handle_); }

namespace {
// Size classes of 16 bytes; each class carves its objects from 16 KiB slabs in
// order and reuses freed ones. Main thread only, like every component.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 64; // up to 1 KiB; bigger components use the heap
constexpr std::size_t kSlab = 16 * 1024;
struct FreeNode {
    FreeNode* next;
};
struct SizeClass {
    FreeNode* free = nullptr;
    char* cursor = nullptr;
    char* end = nullptr;
};
SizeClass g_classes[kClasses];
} // namespace

void* Component::operator new(std::size_t size) {
    const std::size_t c = (size + kGrain - 1) / kGrain;
    if (c >= kClasses) return ::operator new(size);
    SizeClass& sc = g_classes[c];
    if (sc.free) {
        FreeNode* n = sc.free;
        sc.free = n->next;
        return n;
    }
    const std::size_t bytes = c * kGrain;
    if (sc.cursor + bytes > sc.end) {
        // Slabs live for the whole process: components are recycled, never returned.
        sc.cursor = static_cast<char*>(::operator new(kSlab));
        sc.end = sc.cursor + kSlab;
    }
    void* p = sc.cursor;
    sc.cursor += bytes;
    return p;
}

void Component::operator delete(void* p, std::size_t size) {
    const std::size_t c = (size + kGrain - 1) / kGrain;
    if (c >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* n = static_cast<FreeNode*>(p);
    n->next = g_classes[c].free;
    g_classes[c].free = n;
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_) engine().refresh(*this);
}

RoutineId Component::startRoutine(Routine routine) {
    if (!active_ && !owner_->activeInHierarchy()) {
        // Like a routine started on an inactive object: it would stop at once.
        return {};
    }
    return engine().routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) { engine().routines().stop(id); }

void Component::stopAllRoutines() { engine().routines().stopAll(this); }

void Component::cancelInvoke() { engine().timers().cancel(this, nullptr); }

bool Component::isInvoking() const { return engine().timers().pending(this); }

} // namespace engine
