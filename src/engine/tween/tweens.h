#pragma once
// Tweens: the engine's tweening module. A tween moves one property of an object
// (world position, its z alone, local position, local scale, or a UI element's
// anchored position on x, y or x/y/z) from the value it has when the tween
// begins to a target over a duration, or runs a bare float for a callback.
//
//     auto& tweens = Tweens::of(engine());
//     id = tweens.scale(gameObject(), {1.1f, 1.1f, 0}, 0.5f)
//              .setLoopType(TweenType::PingPong).setDelay(0.2f).id();
//     tweens.cancel(id);
//
// Rules:
//  - every started tween gets a 32-bit id (never 0, never the largest int);
//    cancel, pause and resume take it and ignore ids that have ended;
//  - a delay holds the tween still; its start value is read when it begins to
//    move (at once when there is no delay);
//  - loop modes and easing come from the one TweenType list (see tween_type.h);
//    values are never rounded or snapped;
//  - each frame, in start order: the property is written, then the update
//    callback runs; a single-pass tween that reaches its end writes the target,
//    calls the update and then the completion callback, and is gone;
//  - tweens started during the tween step first move in the next frame's step;
//  - a tween whose object (or owner, see ownedBy) has been destroyed ends
//    silently: nothing is written and no callback runs;
//  - tweens keep running while their object is inactive.
// Tweens live in a pool that grows to the largest number running at once and is
// reused after that, so a game in steady state starts and steps tweens without
// touching the heap.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/handle.h"
#include "engine/system.h"
#include "engine/tween/curve.h"
#include "engine/tween/inline_function.h"
#include "engine/tween/loop_clock.h"
#include "engine/tween/tween_type.h"

namespace engine {

class Component;
class Engine;
class GameObject;
class RectTransform;
class Tweens;

using TweenId = std::int32_t;

/// Called every frame the tween moves, with the eased fraction of the way
/// (or the current value, for a value tween).
using TweenUpdate = InlineFunction<void(float), 32>;
/// Called once when a single-pass tween has reached its target.
using TweenComplete = InlineFunction<void(), 32>;

/// A started tween, to set up right after starting it. Every setter is safe to
/// call on a tween that has already ended (it does nothing then).
class Tween {
public:
    Tween() = default;
    TweenId id() const { return id_; }

    Tween& setEase(TweenType ease);
    /// Eases along a keyframed curve (time 0..1 to fraction); the curve is copied.
    Tween& setEase(const Curve& curve);
    /// Once, PingPong, or any other value of the list, which restarts without end.
    Tween& setLoopType(TweenType loop);
    Tween& setLoopPingPong() { return setLoopType(TweenType::PingPong); }
    Tween& setLoopOnce() { return setLoopType(TweenType::Once); }
    /// Seconds to wait before moving.
    Tween& setDelay(float seconds);
    Tween& setOnUpdate(const TweenUpdate& f);
    Tween& setOnComplete(const TweenComplete& f);
    /// Ends the tween silently once this component's object is destroyed (for
    /// callbacks into a component that does not sit on the tweened object).
    Tween& ownedBy(const Component& owner);

private:
    friend class Tweens;
    Tween(Tweens* tweens, TweenId id) : tweens_(tweens), id_(id) {}
    Tweens* tweens_ = nullptr;
    TweenId id_ = 0;
};

class Tweens final : public System {
public:
    Tweens();
    ~Tweens() override;

    /// The engine's tween module, added to it the first time it is asked for.
    static Tweens& of(Engine& engine);

    // ---- starting ----
    /// World position to `to` over `seconds`.
    Tween move(GameObject& object, const glm::vec3& to, float seconds);
    /// World z alone (x and y stay free for others to write).
    Tween moveZ(GameObject& object, float to, float seconds);
    Tween moveLocal(GameObject& object, const glm::vec3& to, float seconds);
    /// Local scale (of an object or a UI element).
    Tween scale(GameObject& object, const glm::vec3& to, float seconds);
    /// Anchored position of a UI element: x alone, y alone, or x, y and z.
    Tween moveAnchoredX(RectTransform& rect, float to, float seconds);
    Tween moveAnchoredY(RectTransform& rect, float to, float seconds);
    Tween moveAnchored(RectTransform& rect, const glm::vec3& to, float seconds);
    /// A bare value from `from` to `to`; the update callback receives it.
    Tween value(float from, float to, float seconds);

    // ---- by id ----
    /// Ends a tween at once, without callbacks.
    void cancel(TweenId id);
    void pause(TweenId id);
    void resume(TweenId id);
    bool isTweening(TweenId id) const;
    bool isPaused(TweenId id) const;
    /// Ends every tween of this object (as target), without callbacks.
    void cancelAll(const GameObject& object);
    /// Tweens running, waiting or paused.
    std::size_t count() const { return live_; }
    /// Makes room for this many tweens at once, so that none allocates later.
    void reserve(std::size_t tweens);

    // ---- System ----
    void tweenStep(float dt) override;

private:
    friend class Tween;
    enum class Property : std::uint8_t { Position, PositionZ, LocalPosition, LocalScale, AnchoredX, AnchoredY, Anchored, Value };

    struct Slot {
        std::uint16_t generation = 1;
        bool live = false;
        bool paused = false;
        bool begun = false;    // the start value has been read
        Property property = Property::Value;
        TweenType ease = TweenType::Linear;
        LoopMode loop = LoopMode::Once;
        bool keyframed = false;
        float duration = 0.0f;
        float delay = 0.0f;
        LoopClock clock;
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
        HandleId target; // the object, or the RectTransform for anchored tweens
        HandleId owner;  // optional: a component whose destruction ends the tween
        TweenUpdate onUpdate;
        TweenComplete onComplete;
    };

    Tween start(Property property, HandleId target, const glm::vec3& to, float seconds);
    Slot* find(TweenId id);
    const Slot* find(TweenId id) const;
    void release(std::uint32_t index);
    /// False when the tween's object or owner is gone (or going).
    bool targetAlive(const Slot& s) const;
    glm::vec3 read(const Slot& s) const;
    void write(const Slot& s, const glm::vec3& v) const;
    /// Moves one tween on, ending it when it is done or its object is gone.
    void stepOne(std::uint32_t index, float dt);
    /// Takes ended tweens out of the running list and back into the pool.
    void sweep();

    static TweenId makeId(std::uint32_t index, std::uint16_t generation);

    std::vector<Slot> slots_;
    std::vector<Curve> curves_; // keyframed easing, by slot
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> active_; // slot indices in start order (ended ones until swept)
    std::size_t live_ = 0;
    bool stepping_ = false;
    bool holes_ = false; // active_ holds ended tweens to sweep out
};

} // namespace engine
