/*
 * Runs tweens from a pool of slots that are addressed by index and checked by generation. start
 * takes a slot and appends its index to active_; tweenStep walks that list, and stepOne advances
 * the clock, eases the fraction, writes the value and then runs the callbacks. Ending a tween only
 * marks its slot dead, and sweep later returns it to free_, so callbacks may start or cancel
 * tweens during the walk. curves_ runs parallel to slots_ and must grow with it.
 */
#include "engine/tween/tweens.h"

#include <algorithm>
#include <exception>

#include "engine/engine.h"
#include "engine/tween/ease.h"
#include "engine/ui/rect_transform.h"
#include "platform/log.h"

namespace engine {
namespace {

// An id is the slot's generation (11 bits, never 0) above its index (20 bits),
// so ids are positive, stale ids miss, and the largest int is never issued.
constexpr std::uint32_t kIndexBits = 20;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr std::uint32_t kMaxSlots = kIndexMask; // index kIndexMask with generation 2047 would be INT32_MAX
constexpr std::uint16_t kGenerationMask = 0x7FF;

// The cast is unchecked: the slot's property decides whether its target is an object or a
// component, and callers must pick the matching helper.
GameObject* objectOf(HandleId id) { return static_cast<GameObject*>(handles::resolve(id)); }

Component* componentOf(HandleId id) {
    void* p = handles::resolve(id);
    return p ? static_cast<Component*>(p) : nullptr;
}

} // namespace

// ---- Tween -------------------------------------------------------------------

Tween& Tween::setEase(TweenType ease) {
    // Like the other setters, this looks the slot up by id, so on an ended or dropped tween it
    // does nothing and chaining still works.
    if (auto* s = tweens_ ? tweens_->find(id_) : nullptr) {
        s->ease = ease;
        s->keyframed = false;
    }
    return *this;
}

Tween& Tween::setEase(const Curve& curve) {
    if (auto* s = tweens_ ? tweens_->find(id_) : nullptr) {
        s->ease = TweenType::Keyframed;
        s->keyframed = true;
        // Kept beside the slot under the same index; it is read only while the slot's keyframed
        // flag is set.
        tweens_->curves_[static_cast<std::uint32_t>(id_) & kIndexMask] = curve;
    }
    return *this;
}

Tween& Tween::setLoopType(TweenType loop) {
    if (auto* s = tweens_ ? tweens_->find(id_) : nullptr) s->loop = loopModeOf(loop);
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    if (auto* s = tweens_ ? tweens_->find(id_) : nullptr) {
        s->delay = std::max(seconds, 0.0f);
        // The start value is read when the delay is over.
        if (s->delay > 0.0f && s->clock.elapsed == 0.0f) s->begun = false;
    }
    return *this;
}

Tween& Tween::setOnUpdate(const TweenUpdate& f) {
    if (auto* s = tweens_ ? tweens_->find(id_) : nullptr) s->onUpdate = f;
    return *this;
}

Tween& Tween::setOnComplete(const TweenComplete& f) {
    if (auto* s = tweens_ ? tweens_->find(id_) : nullptr) s->onComplete = f;
    return *this;
}

Tween& Tween::ownedBy(const Component& owner) {
    // The tween then ends at a step that finds this component gone or its object being destroyed.
    if (auto* s = tweens_ ? tweens_->find(id_) : nullptr) s->owner = owner.handleId();
    return *this;
}

// ---- Tweens ------------------------------------------------------------------

Tweens::Tweens() { reserve(256); }

Tweens::~Tweens() = default;

Tweens& Tweens::of(Engine& engine) {
    if (auto* t = engine.system<Tweens>()) return *t;
    return engine.addSystem<Tweens>();
}

void Tweens::reserve(std::size_t tweens) {
    tweens = std::min<std::size_t>(tweens, kMaxSlots);
    slots_.reserve(tweens);
    curves_.reserve(tweens);
    free_.reserve(tweens);
    active_.reserve(tweens);
}

// Generation 1 and index 5 give 1048576 + 5 = 1048581.
TweenId Tweens::makeId(std::uint32_t index, std::uint16_t generation) {
    return static_cast<TweenId>((static_cast<std::uint32_t>(generation) << kIndexBits) | index);
}

Tweens::Slot* Tweens::find(TweenId id) {
    return const_cast<Slot*>(static_cast<const Tweens*>(this)->find(id));
}

const Tweens::Slot* Tweens::find(TweenId id) const {
    if (id <= 0) return nullptr;
    const auto raw = static_cast<std::uint32_t>(id);
    const std::uint32_t index = raw & kIndexMask;
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    // Both tests matter: live rejects a slot that has ended, and the generation rejects an old id
    // once the slot serves another tween.
    return s.live && s.generation == (raw >> kIndexBits) ? &s : nullptr;
}

// Takes a pooled slot if there is one and grows the pool otherwise. Sweeping is barred during a
// step because it would compact active_ under the walk in tweenStep. At the slot limit the tween
// returned is an empty one.
Tween Tweens::start(Property property, HandleId target, const glm::vec3& to, float seconds) {
    // Sweep ended tweens back into the pool before growing it.
    if (free_.empty() && holes_ && !stepping_) sweep();
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        if (slots_.size() >= kMaxSlots) {
            platform::log::error("tweens: more than ", kMaxSlots, " tweens at once; this one is dropped");
            return {};
        }
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        curves_.emplace_back();
        // Every slot may come back to the pool at once: make room now, while growing anyway.
        if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
        if (active_.capacity() < slots_.capacity()) active_.reserve(slots_.capacity());
    }
    Slot& s = slots_[index];
    const std::uint16_t generation = s.generation;
    // Clears what the previous tween left, but the generation has to survive, or ids handed out
    // earlier could match again.
    s = Slot{};
    s.generation = generation;
    s.live = true;
    s.property = property;
    s.duration = std::max(seconds, 0.0f);
    s.target = target;
    s.to = to;
    // Needs property and target to be set already. Without a delay this is the value the tween
    // starts from; setDelay clears begun so that it is read again later.
    s.from = read(s);
    s.begun = true;
    active_.push_back(index);
    ++live_;
    return Tween(this, makeId(index, generation));
}

Tween Tweens::move(GameObject& object, const glm::vec3& to, float seconds) {
    return start(Property::Position, object.handleId(), to, seconds);
}

Tween Tweens::moveZ(GameObject& object, float to, float seconds) {
    return start(Property::PositionZ, object.handleId(), {0.0f, 0.0f, to}, seconds);
}

Tween Tweens::moveLocal(GameObject& object, const glm::vec3& to, float seconds) {
    return start(Property::LocalPosition, object.handleId(), to, seconds);
}

Tween Tweens::scale(GameObject& object, const glm::vec3& to, float seconds) {
    return start(Property::LocalScale, object.handleId(), to, seconds);
}

Tween Tweens::moveAnchoredX(RectTransform& rect, float to, float seconds) {
    return start(Property::AnchoredX, rect.handleId(), {to, 0.0f, 0.0f}, seconds);
}

Tween Tweens::moveAnchoredY(RectTransform& rect, float to, float seconds) {
    return start(Property::AnchoredY, rect.handleId(), {0.0f, to, 0.0f}, seconds);
}

Tween Tweens::moveAnchored(RectTransform& rect, const glm::vec3& to, float seconds) {
    return start(Property::Anchored, rect.handleId(), to, seconds);
}

Tween Tweens::value(float from, float to, float seconds) {
    Tween t = start(Property::Value, HandleId{}, {to, 0.0f, 0.0f}, seconds);
    // start has no target to read a value from, so the start value is filled in afterwards. The
    // lookup fails if the tween was dropped.
    if (Slot* s = find(t.id())) s->from = {from, 0.0f, 0.0f};
    return t;
}

// Ends a tween without touching active_ or free_, which lets it be called while active_ is being
// walked. Changing the generation makes outstanding ids miss at once; 2047 wraps to 0 and is moved
// on to 1. The index must belong to a live slot, or live_ would be counted down twice.
void Tweens::release(std::uint32_t index) {
    Slot& s = slots_[index];
    s.live = false;
    s.onUpdate.reset();
    s.onComplete.reset();
    s.generation = static_cast<std::uint16_t>((s.generation + 1) & kGenerationMask);
    if (s.generation == 0) s.generation = 1;
    holes_ = true;
    --live_;
}

void Tweens::cancel(TweenId id) {
    if (find(id)) release(static_cast<std::uint32_t>(id) & kIndexMask);
}

void Tweens::pause(TweenId id) {
    // tweenStep passes over a paused slot entirely, so its delay and clock stand still and its
    // target is not checked until it resumes.
    if (Slot* s = find(id)) s->paused = true;
}

void Tweens::resume(TweenId id) {
    if (Slot* s = find(id)) s->paused = false;
}

bool Tweens::isTweening(TweenId id) const { return find(id) != nullptr; }

bool Tweens::isPaused(TweenId id) const {
    const Slot* s = find(id);
    return s && s->paused;
}

void Tweens::cancelAll(const GameObject& object) {
    for (std::uint32_t index : active_) {
        Slot& s = slots_[index];
        if (!s.live) continue;
        // Anchored tweens hold a component's handle, so they are matched through its object; the
        // others hold the object's own handle. Tweens of child objects are left running, as are
        // value tweens, which have no target.
        const bool onObject = s.property == Property::AnchoredX || s.property == Property::AnchoredY ||
                                      s.property == Property::Anchored
                                  ? (componentOf(s.target) && &componentOf(s.target)->gameObject() == &object)
                                  : s.target == object.handleId();
        if (onObject) release(index);
    }
}

bool Tweens::targetAlive(const Slot& s) const {
    // Index 0 stands for no owner.
    if (s.owner.index != 0) {
        const Component* owner = componentOf(s.owner);
        // An object already being destroyed counts as gone even while its handle still resolves.
        if (!owner || owner->gameObject().destroying()) return false;
    }
    switch (s.property) {
    case Property::Value:
        return true;
    case Property::AnchoredX:
    case Property::AnchoredY:
    case Property::Anchored: {
        const Component* c = componentOf(s.target);
        return c && !c->gameObject().destroying();
    }
    default: {
        const GameObject* o = objectOf(s.target);
        return o && !o->destroying();
    }
    }
}

glm::vec3 Tweens::read(const Slot& s) const {
    switch (s.property) {
    case Property::Value:
        // Returning the stored value keeps a delayed value tween's start intact when stepOne reads
        // it again.
        return s.from;
    case Property::AnchoredX:
    case Property::AnchoredY:
    case Property::Anchored: {
        const auto* rt = static_cast<const RectTransform*>(componentOf(s.target));
        return rt ? rt->anchoredPosition : glm::vec3(0.0f);
    }
    default:
        break;
    }
    const GameObject* o = objectOf(s.target);
    if (!o) return glm::vec3(0.0f);
    switch (s.property) {
    case Property::LocalPosition: return o->transform().localPosition();
    case Property::LocalScale: return o->transform().localScale();
    // Position and PositionZ both start from the world position.
    default: return o->transform().position();
    }
}

// Dereferences the target without a check, so targetAlive must have passed just before, as it does
// in stepOne.
void Tweens::write(const Slot& s, const glm::vec3& v) const {
    switch (s.property) {
    case Property::Value:
        return;
    case Property::AnchoredX:
    case Property::AnchoredY:
    case Property::Anchored: {
        auto* rt = static_cast<RectTransform*>(componentOf(s.target));
        // Only the tweened axis is written, so separate tweens can drive x and y of the same rect.
        if (s.property == Property::AnchoredX) rt->anchoredPosition.x = v.x;
        else if (s.property == Property::AnchoredY) rt->anchoredPosition.y = v.y;
        else rt->anchoredPosition = v;
        return;
    }
    default:
        break;
    }
    Transform& t = objectOf(s.target)->transform();
    switch (s.property) {
    case Property::Position: t.setPosition(v); break;
    case Property::PositionZ: {
        // x and y are taken from the current position, so other movement on those axes is kept.
        glm::vec3 p = t.position();
        p.z = v.z;
        t.setPosition(p);
        break;
    }
    case Property::LocalPosition: t.setLocalPosition(v); break;
    case Property::LocalScale: t.setLocalScale(v); break;
    default: break;
    }
}

void Tweens::stepOne(std::uint32_t index, float dt) {
    Slot* s = &slots_[index];
    if (!targetAlive(*s)) {
        release(index);
        return;
    }
    // Also entered by a tween that has not begun but has no delay left; it then gets the whole of
    // dt. With delay 0.05 and steps of 0.02, the delay goes 0.03, 0.01, -0.01, and the third step
    // moves for 0.01.
    if (!s->begun || s->delay > 0.0f) {
        s->delay -= dt;
        if (s->delay > 0.0f) return;
        dt = -s->delay; // the rest of this frame is spent moving
        s->delay = 0.0f;
        if (!s->begun) {
            s->from = read(*s);
            s->begun = true;
        }
    }
    const bool finished = s->clock.advance(dt, s->duration, s->loop);
    const float f = ease(s->ease, s->clock.fraction(s->duration), s->keyframed ? &curves_[index] : nullptr);
    // f may lie outside 0..1 for overshooting curves, which carries the value past either end.
    const glm::vec3 v = s->from + (s->to - s->from) * f;
    // Written before the callbacks run, so they see the target already in its new place.
    write(*s, v);

    // The callbacks may end this tween, start others and so grow the pool: the
    // slot is looked up again after each. Like a routine, a tween whose callback
    // throws is logged and ends; the frame goes on.
    const std::uint16_t generation = s->generation;
    const auto stillHere = [&] {
        s = &slots_[index];
        return s->live && s->generation == generation;
    };
    try {
        if (s->onUpdate) {
            // Called through a copy, because the callback may cancel this tween, which resets the
            // stored one, or grow slots_, which moves it.
            const TweenUpdate update = s->onUpdate;
            // A value tween reports its current value, the others their eased fraction.
            update(s->property == Property::Value ? v.x : f);
            if (!stillHere()) return;
        }
        // Looping modes never finish, so their onComplete is not called.
        if (!finished) return;
        if (const TweenComplete complete = s->onComplete) {
            // The slot is still live here, so isTweening holds for this id until the callback
            // returns.
            complete();
            if (!stillHere()) return;
        }
    } catch (const std::exception& e) {
        platform::log::error("tween ", makeId(index, generation), ": a callback failed: ", e.what());
        if (!stillHere()) return;
    } catch (...) {
        platform::log::error("tween ", makeId(index, generation), ": a callback failed");
        if (!stillHere()) return;
    }
    release(index);
}

void Tweens::tweenStep(float dt) {
    // Slots only return to the pool in sweep(), so none is reused while this walk runs.
    stepping_ = true;
    const std::size_t n = active_.size();
    // Walks by position because callbacks can append to active_ and move its storage. Ended tweens
    // stay in place as dead slots until the sweep below.
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t index = active_[i];
        Slot& s = slots_[index];
        if (!s.live || s.paused) continue;
        stepOne(index, dt);
    }
    // Tweens started by the callbacks above sit past n: they move from the next step on.
    stepping_ = false;
    if (holes_) sweep();
}

void Tweens::sweep() {
    // Ended tweens leave the running list (keeping its order) and rejoin the pool.
    std::size_t kept = 0;
    for (std::uint32_t index : active_) {
        if (slots_[index].live) {
            // Order matters when two tweens drive the same property: the one started later writes
            // last and wins.
            active_[kept++] = index;
        } else {
            // Each index sits in active_ once, so it enters the pool once. start has already
            // reserved the room, so this does not allocate.
            free_.push_back(index);
        }
    }
    active_.resize(kept);
    holes_ = false;
}

} // namespace engine
