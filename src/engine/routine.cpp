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
    static SlabPool<64, 64, 64 * 1024> pool;
    return pool;
}
} // namespace

void* allocateFrame(std::size_t size) { return framePool().allocate(size); }

void freeFrame(void* p, std::size_t size) { framePool().free(p, size); }

Routine RoutinePromise::get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }

void RoutinePromise::unhandled_exception() {
    try {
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

bool Routine::await_suspend(std::coroutine_handle<promise_type> outer) {
    outer.promise().wait = WaitKind::Child;
    outer.promise().startChild = this;
    return true;
}

// ---- scheduler ----
RoutineScheduler::~RoutineScheduler() {
    for (std::uint32_t s : order_) {
        if (s != kDead && slots_[s].handle) slots_[s].handle.destroy();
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
    Slot& slot = slots_[s];
    slot.handle = h;
    slot.owner = owner;
    slot.wait = WaitKind::None;
    slot.running = false;
    slot.stopRequested = false;
    if (!walking_) compact();
    slot.orderIndex = static_cast<std::uint32_t>(order_.size());
    order_.push_back(s);
    ++live_;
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
    Slot& s = slots_[id.slot];
    if (s.running) {
        s.stopRequested = true; // it is on the stack; end it once it suspends
    } else {
        finish(id.slot);
    }
}

void RoutineScheduler::stopAll(const Component* owner) {
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const std::uint32_t s = order_[i];
        if (s == kDead || slots_[s].owner != owner) continue;
        stop({s, slots_[s].generation});
    }
}

void RoutineScheduler::step(std::uint32_t s) {
    const Routine::Handle h = slots_[s].handle;
    slots_[s].running = true;
    h.resume();
    slots_[s].running = false; // slots_ may have grown while it ran
    afterStep(s);
}

// After a step: end the routine, or note what it waits for (and start the
// routine it awaits, going on at once when that one ends in its first step).
void RoutineScheduler::afterStep(std::uint32_t s) {
    for (;;) {
        const Routine::Handle h = slots_[s].handle;
        if (h.done() || slots_[s].stopRequested) {
            finish(s);
            return;
        }
        auto& p = h.promise();
        slots_[s].wait = p.wait;
        if (p.wait == WaitKind::Seconds) slots_[s].wakeAt = now_ + p.waitSeconds;
        if (p.wait == WaitKind::Child && p.startChild) {
            Routine child = std::move(*p.startChild);
            p.startChild = nullptr;
            p.child = start(slots_[s].owner, std::move(child));
            if (!running(p.child)) {
                slots_[s].running = true;
                h.resume();
                slots_[s].running = false;
                continue;
            }
        }
        slots_[s].suspendedFrame = frame_;
        return;
    }
}

void RoutineScheduler::finish(std::uint32_t s) {
    Slot& slot = slots_[s];
    Routine::Handle h = std::exchange(slot.handle, {});
    if (slot.orderIndex + 1 == order_.size()) {
        order_.pop_back(); // the newest routine ended: nothing to leave behind
    } else {
        order_[slot.orderIndex] = kDead;
        ++dead_;
    }
    --live_;
    slot.owner = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(s);
    h.destroy();
}

bool RoutineScheduler::ready(const Slot& s) const {
    switch (s.wait) {
    case WaitKind::None:
    case WaitKind::Frame: return true;
    case WaitKind::Seconds: return now_ >= s.wakeAt;
    case WaitKind::Until: {
        const auto& p = s.handle.promise();
        return p.test(p.testContext);
    }
    case WaitKind::Child: return !running(s.handle.promise().child);
    }
    return true;
}

void RoutineScheduler::resumeDue(double now, std::uint64_t frame) {
    now_ = now;
    frame_ = frame;
    walking_ = true;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const std::uint32_t s = order_[i];
        if (s == kDead) continue;
        Slot& slot = slots_[s];
        if (slot.suspendedFrame == frame) continue;
        if (slot.wait == WaitKind::Frame) {
            // The common case, kept short: resume, and if it waits for a frame again, done.
            const Routine::Handle h = slot.handle;
            slot.running = true;
            h.resume();
            Slot& after = slots_[s];
            after.running = false;
            if (!h.done() && !after.stopRequested && h.promise().wait == WaitKind::Frame) {
                after.suspendedFrame = frame;
                continue;
            }
            afterStep(s);
            continue;
        }
        if (ready(slot)) step(s);
    }
    walking_ = false;
    compact();
}

void RoutineScheduler::compact() {
    if (dead_ <= 32 || dead_ * 2 <= order_.size()) return;
    std::size_t w = 0;
    for (std::uint32_t s : order_) {
        if (s == kDead) continue;
        slots_[s].orderIndex = static_cast<std::uint32_t>(w);
        order_[w++] = s;
    }
    order_.resize(w);
    dead_ = 0;
}

} // namespace engine
