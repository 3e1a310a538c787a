#pragma once
// Routines: multi-frame behaviour written as C++20 coroutines owned by a
// component.
//
//     Routine Splash::show() {
//         co_await seconds(5);
//         engine().loadScene("HomeScreen");
//     }
//
// Rules:
//  - startRoutine() runs the first step at once, within the call;
//  - a waiting routine resumes in the routines phase of a later frame (never in
//    the frame it suspended in), in the order the routines were started;
//  - a routine stops (its frame is destroyed, locals run their destructors) when
//    its component's object is deactivated or destroyed, or on stopRoutine();
//  - only the scheduler resumes a routine; one resumer per routine;
//  - an exception escaping a routine is logged and ends that routine only;
//  - g++ 12 destroys a temporary lambda or aggregate built inside a co_await
//    expression twice: never write `co_await child(Settings{name})` or an
//    owning lambda in place; name such a value first, then co_await with it.
//    until() refuses in-place lambdas that own something at compile time.
// Coroutine frames come from a pool, so starting routines in steady state does
// not touch the heap.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Routine;

enum class WaitKind : std::uint8_t { None, Frame, Seconds, Until, Child };

/// Names one started routine; stays safe to use after the routine ended.
struct RoutineId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    bool operator==(const RoutineId&) const = default;
};

namespace detail {
void* allocateFrame(std::size_t size);
void freeFrame(void* p, std::size_t size);

struct RoutinePromise {
    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    // Ending clears the wait, so "waits for a frame" alone says it still runs.
    std::suspend_always final_suspend() noexcept {
        wait = WaitKind::None;
        return {};
    }
    void return_void() {}
    void unhandled_exception();

    static void* operator new(std::size_t size) { return allocateFrame(size); }
    static void operator delete(void* p, std::size_t size) { freeFrame(p, size); }

    WaitKind wait = WaitKind::None;
    double waitSeconds = 0;       // Seconds: how long, turned into wakeAt by the scheduler
    double wakeAt = 0;            // Seconds: the game time to resume at
    bool running = false;         // on the stack right now
    bool stopRequested = false;   // stopped while on the stack: ends once it suspends
    bool (*test)(void*) = nullptr; // Until: the predicate's thunk
    void* testContext = nullptr;
    RoutineId child;              // Child: the routine being waited for
    Routine* startChild = nullptr; // Child: set by co_await, started by the scheduler
};
} // namespace detail

/// The return type of a routine coroutine. Hand it to Component::startRoutine().
class [[nodiscard]] Routine {
public:
    using promise_type = detail::RoutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    /// Gives the coroutine to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine inside another starts it for the same component and
    // resumes the outer one once it has ended.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<promise_type> outer);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const noexcept {
        h.promise().wait = WaitKind::Frame;
    }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double duration;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        h.promise().waitSeconds = duration;
    }
    void await_resume() const noexcept {}
};

template <class Pred> struct WaitUntil {
    Pred pred;
    bool await_ready() { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) noexcept {
        auto& p = h.promise();
        p.wait = WaitKind::Until;
        p.testContext = &pred;
        p.test = [](void* c) -> bool { return static_cast<bool>((*static_cast<Pred*>(c))()); };
    }
    void await_resume() const noexcept {}
};

/// Resumes in the next frame.
inline NextFrame nextFrame() { return {}; }
/// Resumes once this much game time has passed (at the earliest in the next frame).
inline WaitSeconds seconds(double s) { return {s}; }
/// Resumes in the first later frame in which pred() is true.
template <class Pred> WaitUntil<std::decay_t<Pred>> until(Pred&& pred) {
    // g++ 12 destroys a lambda written inside a co_await expression twice; with
    // a capture that owns something (a shared_ptr, a string) that frees it while
    // the routine still runs. Capture pointers and plain values, or name the
    // predicate first and pass it by name.
    static_assert(std::is_lvalue_reference_v<Pred> || std::is_trivially_destructible_v<std::decay_t<Pred>>,
                  "until(): a predicate written in place must capture only pointers, references or plain values");
    return {std::forward<Pred>(pred)};
}

/// Resumes the routines of every component, once per frame.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Starts a routine for its owner and runs its first step now.
    RoutineId start(Component* owner, Routine routine);
    /// Ends one routine (safe on an id that already ended).
    void stop(RoutineId id);
    /// Ends every routine of a component.
    void stopAll(const Component* owner);
    bool running(RoutineId id) const;
    /// The frame has begun: routines started from now on count from this frame and time.
    void beginFrame(double now, std::uint64_t frame) {
        now_ = now;
        frame_ = frame;
    }
    /// The routines phase of a frame: resumes every routine whose wait is over.
    void resumeDue(double now, std::uint64_t frame);
    std::size_t count() const { return live_; }

private:
    // The walk goes over `order_`, which holds what it needs contiguously; a
    // routine's id names a slot, which says where its entry is.
    struct Entry {
        Routine::Handle handle;           // null: ended
        std::uint32_t slot = 0;
        std::uint32_t suspendedFrame = 0; // low bits of the frame count, compared for equality only
    };
    struct Slot {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t orderIndex = 0;
    };

    RoutineId startHandle(Component* owner, Routine::Handle h);
    void step(std::uint32_t slot);
    void afterStep(std::uint32_t slot);
    void finish(std::uint32_t slot);
    void compact();
    bool ready(const detail::RoutinePromise& p) const;

    std::vector<Slot> slots_{Slot{}}; // slot 0 unused, so a zero id is never live
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Entry> order_; // in start order
    std::size_t dead_ = 0;
    std::size_t live_ = 0;
    bool walking_ = false;
    double now_ = 0;
    std::uint64_t frame_ = 0;
};

} // namespace engine
