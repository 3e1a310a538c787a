#include "engine/component.h"

#include "engine/engine.h"
#include "engine/slab_pool.h"

#include <vector>

namespace engine {

namespace detail {
RefFixups* g_refFixups = nullptr;

std::uint32_t nextComponentType() {
    static std::uint32_t next = 0;
    return next++;
}

namespace {
std::vector<CloneFn>& cloneTable() {
    static std::vector<CloneFn> table;
    return table;
}
} // namespace

CloneFn cloneOf(std::uint32_t type) {
    const auto& t = cloneTable();
    return type < t.size() ? t[type] : nullptr;
}

void setCloneOf(std::uint32_t type, CloneFn clone) {
    auto& t = cloneTable();
    if (type >= t.size()) t.resize(type + 1, nullptr);
    t[type] = clone;
}
} // namespace detail

Component::~Component() { handles::release(handle_); }

namespace {
// Components up to 1 KiB in 16-byte classes; bigger ones use the heap.
SlabPool<16, 64, 16 * 1024>& componentPool() {
    static auto* pool = new SlabPool<16, 64, 16 * 1024>; // never destroyed: blocks may be freed during exit
    return *pool;
}
} // namespace

void* Component::operator new(std::size_t size) { return componentPool().allocate(size); }

void Component::operator delete(void* p, std::size_t size) { componentPool().free(p, size); }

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
    scheduled_ = true;
    return engine().routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) { engine().routines().stop(id); }

void Component::stopAllRoutines() { engine().routines().stopAll(this); }

void Component::cancelInvoke() { engine().timers().cancel(this, nullptr); }

bool Component::isInvoking() const { return engine().timers().pending(this); }

} // namespace engine
