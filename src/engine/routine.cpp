/*
 * Runs coroutines for components. start() files a routine in a slot and at the end of order_, then
 * steps it; afterStep() ends it or notes its wait, and resumeDue() walks order_ each frame to
 * resume what is ready. Slots give stable ids while entries move, so a slot's orderIndex and its
 * entry's slot must always point at each other.
 */
#include "engine/routine.h"

#include <cstdlib>
#include <new>

#include "engine/component.h"
#include "engine/slab_pool.h"
#include "platform/log.h"

namespace engine {

// ---- frame pool: size classes of 64 bytes, free lists, main thread only ----
namespace detail {
namespace {
// Coroutine frames up to 4 KiB in 64-byte classes.
SlabPool<64, 64, 64 * 1024>& framePool() {
    static auto* pool = new SlabPool<64, 64, 64 * 1024>; // never destroyed: frames may be freed during exit
    return *pool;
}
} // namespace

// A 200-byte frame falls in class 4 and takes a 256-byte block; freeFrame() must get the same
// size, since the size alone picks the class.
void* allocateFrame(std::size_t size) { return framePool().allocate(size); }

void freeFrame(void* p, std::size_t size) { framePool().free(p, size); }

Routine RoutinePromise::get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }

void RoutinePromise::unhandled_exception() {
    try {
        // Rethrown only to learn its type. Returning normally takes the coroutine to its final
        // suspend, where afterStep() sees it done and frees it.
        throw;
    } catch (const std::exception& e) {
        platform::log::error("a routine stopped on an exception: ", e.what());
    } catch (...) {
        platform::log::error("a routine stopped on an unknown exception");
    }
}
} // namespace detail

// ---- Routine ----
Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Only leaves a note: the outer routine is still being suspended here, so afterStep() starts the
// child once resume() has returned. The pointer stays good because the awaited Routine lives in
// the suspended outer frame.
bool Routine::await_suspend(std::coroutine_handle<promise_type> outer) {
    outer.promise().wait = WaitKind::Child;
    outer.promise().startChild = this;
    return true;
}

// ---- scheduler ----
RoutineScheduler::~RoutineScheduler() {
    for (const Entry& e : order_) {
        if (e.handle) e.handle.destroy();
    }
}

RoutineId RoutineScheduler::start(Component* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    return startHandle(owner, h);
}

RoutineId RoutineScheduler::startHandle(Component* owner, Routine::Handle h) {
    std::uint32_t s;
    if (!freeSlots_.empty()) {
        s = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        s = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    if (!walking_) compact();
    Slot& slot = slots_[s];
    slot.handle = h;
    slot.owner = owner;
    slot.orderIndex = static_cast<std::uint32_t>(order_.size());
    order_.push_back({h, s, 0});
    ++live_;
    // Taken before the step, which may end the routine and raise the slot's generation; the caller
    // then holds an id that is simply no longer running. The step may also grow slots_, so the
    // slot reference must not be used after it.
    const RoutineId id{s, slot.generation};
    step(s);
    return id;
}

bool RoutineScheduler::running(RoutineId id) const {
    return id.slot != 0 && id.slot < slots_.size() && slots_[id.slot].generation == id.generation &&
           slots_[id.slot].handle;
}

void RoutineScheduler::stop(RoutineId id) {
    if (!running(id)) return;
    auto& p = slots_[id.slot].handle.promise();
    if (p.running) {
        p.stopRequested = true; // it is on the stack; end it once it suspends
    } else {
        finish(id.slot);
    }
}

void RoutineScheduler::stopAll(const Component* owner) {
    // Indexed, with the size read anew each turn, because finish() may pop the last entry.
    for (std::size_t i = 0; i < order_.size(); ++i) {
        if (!order_[i].handle) continue;
        const std::uint32_t s = order_[i].slot;
        if (slots_[s].owner == owner) stop({s, slots_[s].generation});
    }
}

void RoutineScheduler::step(std::uint32_t s) {
    const Routine::Handle h = slots_[s].handle;
    auto& p = h.promise();
    p.running = true;
    h.resume();
    p.running = false;
    afterStep(s);
}

// After a step: end the routine, or note what it waits for (and start the
// routine it awaits, going on at once when that one ends in its first step).
void RoutineScheduler::afterStep(std::uint32_t s) {
    const Routine::Handle h = slots_[s].handle;
    auto& p = h.promise();
    for (;;) {
        if (h.done() || p.stopRequested) {
            finish(s);
            return;
        }
        if (p.wait == WaitKind::Seconds) p.wakeAt = now_ + p.waitSeconds;
        if (p.wait == WaitKind::Child && p.startChild) {
            Routine child = std::move(*p.startChild);
            p.startChild = nullptr;
            // The child's first step runs inside this call. If it ends there, the outer routine
            // resumes at once and the loop looks at its new wait; otherwise ready() watches the
            // child's id.
            p.child = start(slots_[s].owner, std::move(child));
            if (!running(p.child)) {
                p.running = true;
                h.resume();
                p.running = false;
                continue;
            }
        }
        order_[slots_[s].orderIndex].suspendedFrame = static_cast<std::uint32_t>(frame_);
        return;
    }
}

// All bookkeeping is done before the frame is destroyed, because destructors of its locals may
// call back into the scheduler. Raising the generation makes old ids stale: after id {3, 1} ends,
// slot 3 holds generation 2. Zero is skipped on wrap-around.
void RoutineScheduler::finish(std::uint32_t s) {
    Slot& slot = slots_[s];
    Routine::Handle h = std::exchange(slot.handle, {});
    if (slot.orderIndex + 1 == order_.size()) {
        order_.pop_back(); // the newest routine ended: nothing to leave behind
    } else {
        order_[slot.orderIndex].handle = {};
        ++dead_;
    }
    --live_;
    slot.owner = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(s);
    h.destroy();
}

bool RoutineScheduler::ready(const detail::RoutinePromise& p) const {
    switch (p.wait) {
    case WaitKind::None:
    case WaitKind::Frame: return true;
    case WaitKind::Seconds: return now_ >= p.wakeAt;
    case WaitKind::Until: return p.test(p.testContext);
    case WaitKind::Child: return !running(p.child);
    }
    return true;
}

void RoutineScheduler::resumeDue(double now, std::uint64_t frame) {
    now_ = now;
    frame_ = frame;
    const auto thisFrame = static_cast<std::uint32_t>(frame);
    walking_ = true;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        // A copy, since a resumed routine may start others and make order_ reallocate. Those land
        // at the end and the walk reaches them, but their suspendedFrame equals this frame, so
        // they are passed over.
        const Entry e = order_[i];
        if (!e.handle || e.suspendedFrame == thisFrame) continue;
        auto& p = e.handle.promise();
        if (p.wait == WaitKind::Frame) {
            // The common case, kept short: resume, and if it waits for a frame
            // again it is done for this frame (the walk never comes back to it).
            p.running = true;
            e.handle.resume();
            p.running = false;
            if (p.wait != WaitKind::Frame || p.stopRequested) afterStep(e.slot);
            continue;
        }
        if (ready(p)) step(e.slot);
    }
    walking_ = false;
    compact();
}

void RoutineScheduler::compact() {
    // Holes are squeezed out only when they number over 32 and fill more than half: of 100
    // entries, 50 dead ones stay, 51 leave 49 entries. Survivors keep their start order. It must
    // not run during a walk, whose index would then skip entries.
    if (dead_ <= 32 || dead_ * 2 <= order_.size()) return;
    std::size_t w = 0;
    for (const Entry& e : order_) {
        if (!e.handle) continue;
        slots_[e.slot].orderIndex = static_cast<std::uint32_t>(w);
        order_[w++] = e;
    }
    order_.resize(w);
    dead_ = 0;
}

} // namespace engine
