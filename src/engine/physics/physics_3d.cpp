#include "engine/physics/physics_3d.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/engine.h"
#include "platform/log.h"

namespace engine {

namespace {

Collider* colliderAt(HandleId id) {
    void* p = handles::resolve(id);
    return p ? static_cast<Collider*>(static_cast<Component*>(p)) : nullptr;
}

// Still taking part: on, and not on its way out at the end of the frame.
bool live(const Collider* c) { return c && c->isActiveAndEnabled() && !c->gameObject().destroying(); }

bool isIdentity(const glm::quat& q) { return q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f; }

// Where a collider's object stands, composing position, rotation and scale up
// the parent chain (the scale as the product of the scales, like a lossy
// scale). Unrotated and unscaled levels, the common case on a track, cost an
// addition. `visit` sees the collider's object and then each parent, nearest first.
template <class Visit> Physics3D::Placement placementOf(const GameObject& self, Visit&& visit) {
    visit(self);
    const Transform& t = self.transform();
    Physics3D::Placement p{t.localPosition(), t.localRotation(), t.localScale()};
    for (const GameObject* o = self.parent(); o; o = o->parent()) {
        visit(*o);
        const Transform& pt = o->transform();
        const glm::vec3& s = pt.localScale();
        const bool scaled = s.x != 1.0f || s.y != 1.0f || s.z != 1.0f;
        if (scaled) {
            p.position *= s;
            p.scale *= s;
        }
        if (!isIdentity(pt.localRotation())) {
            p.position = pt.localRotation() * p.position;
            p.rotation = pt.localRotation() * p.rotation;
        }
        p.position += pt.localPosition();
    }
    return p;
}

bool boundsOverlap(const Physics3D::WorldShape& a, const Physics3D::WorldShape& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

bool sphereBox(const Physics3D::WorldShape& s, const Physics3D::WorldShape& box) {
    const glm::vec3 d = s.center - box.center;
    float dist2 = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float along = glm::dot(d, box.axes[i]);
        const float out = std::abs(along) - box.half[i];
        if (out > 0.0f) dist2 += out * out;
    }
    return dist2 <= s.radius * s.radius;
}

// Separating-axis test of two oriented boxes: the 3 axes of each box and the
// 9 cross products. A small epsilon keeps near-parallel edges from producing
// a false separating axis.
bool boxBox(const Physics3D::WorldShape& a, const Physics3D::WorldShape& b) {
    constexpr float eps = 1e-6f;
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(a.axes[i], b.axes[j]);
            AbsR[i][j] = std::abs(R[i][j]) + eps;
        }
    }
    const glm::vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const glm::vec3& ea = a.half;
    const glm::vec3& eb = b.half;
    float ra, rb;
    for (int i = 0; i < 3; ++i) {
        ra = ea[i];
        rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        if (std::abs(t[i]) > ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i) {
        ra = ea[0] * AbsR[0][i] + ea[1] * AbsR[1][i] + ea[2] * AbsR[2][i];
        rb = eb[i];
        if (std::abs(t[0] * R[0][i] + t[1] * R[1][i] + t[2] * R[2][i]) > ra + rb) return false;
    }
    // Cross products A_i x B_j.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

} // namespace

// ---- registration ----

void Collider::onEnable() {
    if (Physics3D* w = engine().system<Physics3D>()) {
        w->add(*this);
    } else {
        static bool warned = false;
        if (!warned) {
            warned = true;
            platform::log::warn("no 3D physics is installed; the collider on \"", gameObject().name(),
                                "\" reports no contacts");
        }
    }
}

void Collider::onDisable() {
    if (world_) world_->remove(*this);
}

void Collider::placementChanged() {
    worked_ = false;
    if (world_) world_->queue(*this);
}

void Collider::placementGlided(const glm::mat4& world) {
    if (world_) {
        world_->glided(*this, world);
    } else {
        worked_ = false;
    }
}

Collider::~Collider() {
    if (world_) transform().removeWatch(*this);
}

void Rigidbody::onEnable() {
    if (Physics3D* w = engine().system<Physics3D>()) w->add(*this);
}

void Rigidbody::onDisable() {
    if (world_) world_->remove(*this);
}

Physics3D& Physics3D::of(Engine& engine) {
    if (Physics3D* w = engine.system<Physics3D>()) return *w;
    return engine.addSystem<Physics3D>();
}

void Physics3D::add(Collider& c) {
    if (c.world_) return;
    c.world_ = this;
    c.serial_ = ++joined_;
    c.slot_ = static_cast<int>(colliders_.size());
    colliders_.push_back(&c);
    entries_.emplace_back();
    position_.push_back(kUnplaced);
    c.transform().addWatch(c);
    queue(c);
}

void Physics3D::unsketch(Collider& c) {
    if (c.sketched_ == 0) return;
    sketched_[static_cast<std::size_t>(c.sketchSlot_)] = nullptr;
    c.sketched_ = 0;
    c.sketchSlot_ = -1;
}

void Physics3D::remove(Collider& c) {
    if (c.world_ != this) return;
    c.transform().removeWatch(c);
    c.worked_ = false;
    unsketch(c);
    if (c.queued_) {
        // The last of the queue takes its place: the order of the queue changes nothing.
        const auto at = static_cast<std::size_t>(c.queueSlot_);
        queue_[at] = queue_.back();
        queue_[at]->queueSlot_ = static_cast<int>(at);
        queue_.pop_back();
        c.queued_ = false;
        c.queueSlot_ = -1;
    }
    const auto slot = static_cast<std::size_t>(c.slot_);
    const std::size_t last = colliders_.size() - 1;
    // The list of a body's colliders changes only when one of them goes or takes another slot.
    if (entries_[slot].body >= 0 || entries_[last].body >= 0) bodyEntriesStale_ = true;
    dropFromOrder(slot);
    if (slot != last) { // the last one takes the freed slot
        colliders_[slot] = colliders_[last];
        colliders_[slot]->slot_ = static_cast<int>(slot);
        entries_[slot] = entries_[last];
        position_[slot] = position_[last];
        if (position_[slot] != kUnplaced) order_[position_[slot]].slot = static_cast<std::uint32_t>(slot);
    }
    colliders_.pop_back();
    entries_.pop_back();
    position_.pop_back();
    c.world_ = nullptr;
    c.slot_ = -1;
}

void Physics3D::add(Rigidbody& b) {
    if (b.world_) return;
    b.world_ = this;
    bodies_.push_back(&b);
    bodiesChanged_ = true;
}

void Physics3D::remove(Rigidbody& b) {
    if (b.world_ != this) return;
    bodies_.erase(std::find(bodies_.begin(), bodies_.end(), &b));
    b.world_ = nullptr;
    bodiesChanged_ = true;
}

// A glide moves a collider without turning or scaling it. A body's collider is worked out now, while the glide has
// its transforms at hand. Any other (in a long level, a hundred gliders ahead of the one body) is far from every
// body most of the time: only the z it is filed by is worked out, from its world matrix, and its reach (its scale
// is what it was). The step works out the rest from the same local values the moment it may come within reach of
// a body, or once it stops gliding, so every shape the step tests is what working it out here would give. Any
// change before the step is told (the transform is fresh), and has it worked out there instead.
void Physics3D::glided(Collider& c, const glm::mat4& world) {
    const auto slot = static_cast<std::size_t>(c.slot_);
    Entry& e = entries_[slot];
    const bool changed = c.queued_ && !c.worked_; // a change since the step: more than a glide
    const float z = (world * glm::vec4(c.center, 1.0f)).z;
    if (e.body >= 0 || bodiesChanged_ || changed || !std::isfinite(z)) {
        unsketch(c);
        refreshEntry(slot);
        c.worked_ = true;
        queue(c);
        return;
    }
    e.key = z;
    e.shaped = false;
    setReach(e, c); // its scale is what it was
    if (c.sketched_ == 0) {
        c.sketchSlot_ = static_cast<int>(sketched_.size());
        sketched_.push_back(&c);
    }
    c.sketched_ = 1;
    c.worked_ = true;
    queue(c);
}

void Physics3D::setReach(Entry& e, const Collider& c) {
    const glm::vec3 absScale = glm::abs(e.placement.scale);
    if (c.kind_ == Collider::Kind::Sphere) {
        e.reach = std::abs(static_cast<const SphereCollider&>(c).radius) * std::max({absScale.x, absScale.y, absScale.z});
    } else {
        e.reach = glm::length(0.5f * glm::abs(static_cast<const BoxCollider&>(c).size) * absScale);
    }
    maxReach_ = std::max(maxReach_, e.reach);
}

void Physics3D::queue(Collider& c) {
    if (c.queued_) return;
    c.queued_ = true;
    c.queueSlot_ = static_cast<int>(queue_.size());
    queue_.push_back(&c);
}

// ---- the kept shapes and their order along z ----

void Physics3D::refreshEntry(std::size_t slot) {
    const Collider& c = *colliders_[slot];
    Entry& e = entries_[slot];
    const int body = e.body;
    e.body = -1;
    e.shaped = false;
    e.placement = placementOf(c.gameObject(), [&](const GameObject& o) {
        if (e.body >= 0) return;
        for (std::size_t b = 0; b < bodies_.size(); ++b) {
            if (&bodies_[b]->gameObject() == &o) {
                e.body = static_cast<int>(b);
                return;
            }
        }
    });
    const Placement& p = e.placement;
    e.center = c.center == glm::vec3(0.0f) ? p.position : p.position + p.rotation * (p.scale * c.center);
    e.key = e.center.z;
    setReach(e, c);
    if (e.body != body) bodyEntriesStale_ = true;
    // The shape comes from the local values, so its next change needs telling, not the world matrix.
    c.transform().watchAgain();
}

void Physics3D::dropFromOrder(std::size_t slot) {
    // Only marked here, and dropped all at once at a later step: a scene's teardown or a level's
    // start removes thousands of colliders, and closing each gap at once cost the whole order each;
    // an item picked up in a long level would cost it too.
    const std::uint32_t at = position_[slot];
    if (at == kUnplaced) return;
    order_[at].slot = kGone;
    ++goneKeys_;
    position_[slot] = kUnplaced;
}

void Physics3D::dropGoneKeys() {
    if (goneKeys_ == 0) return;
    std::size_t w = 0;
    for (std::size_t k = 0; k < order_.size(); ++k) {
        if (order_[k].slot == kGone) continue;
        order_[w] = order_[k];
        position_[order_[w].slot] = static_cast<std::uint32_t>(w);
        ++w;
    }
    order_.resize(w);
    goneKeys_ = 0;
}

void Physics3D::placeInOrder(std::size_t slot) {
    const float z = entries_[slot].key;
    std::uint32_t at = position_[slot];
    if (at == kUnplaced) {
        const Key key{z, static_cast<std::uint32_t>(slot)};
        at = static_cast<std::uint32_t>(std::lower_bound(order_.begin(), order_.end(), key) - order_.begin());
        order_.insert(order_.begin() + at, key);
        for (std::size_t k = at; k < order_.size(); ++k) {
            if (order_[k].slot != kGone) position_[order_[k].slot] = static_cast<std::uint32_t>(k);
        }
        return;
    }
    // Moved a little: step it along to its place.
    order_[at].z = z;
    while (at > 0 && order_[at] < order_[at - 1]) {
        std::swap(order_[at], order_[at - 1]);
        if (order_[at].slot != kGone) position_[order_[at].slot] = at;
        --at;
    }
    while (at + 1 < order_.size() && order_[at + 1] < order_[at]) {
        std::swap(order_[at], order_[at + 1]);
        if (order_[at].slot != kGone) position_[order_[at].slot] = at;
        ++at;
    }
    position_[slot] = at;
}

// ---- shapes ----

Physics3D::WorldShape Physics3D::shapeAt(const Collider& c, const Placement& p) {
    const glm::vec3 absScale = glm::abs(p.scale);
    WorldShape s;
    s.center = p.position + p.rotation * (p.scale * c.center);
    if (c.kind_ == Collider::Kind::Sphere) {
        s.sphere = true;
        s.radius = std::abs(static_cast<const SphereCollider&>(c).radius) * std::max({absScale.x, absScale.y, absScale.z});
        s.min = s.center - glm::vec3(s.radius);
        s.max = s.center + glm::vec3(s.radius);
        return s;
    }
    s.axes = glm::mat3_cast(p.rotation);
    s.half = 0.5f * glm::abs(static_cast<const BoxCollider&>(c).size) * absScale;
    // Extent of the oriented box along each world axis.
    const glm::vec3 reach = glm::abs(s.axes[0]) * s.half.x + glm::abs(s.axes[1]) * s.half.y +
                            glm::abs(s.axes[2]) * s.half.z;
    s.min = s.center - reach;
    s.max = s.center + reach;
    return s;
}

Physics3D::WorldShape Physics3D::shapeOf(const Collider& c) {
    return shapeAt(c, placementOf(c.gameObject(), [](const GameObject&) {}));
}

const Physics3D::WorldShape& Physics3D::shapeOf(std::size_t i) {
    Entry& e = entries_[i];
    if (!e.shaped) {
        e.shape = shapeAt(*colliders_[i], e.placement);
        e.shaped = true;
    }
    return e.shape;
}

bool Physics3D::overlaps(const WorldShape& a, const WorldShape& b) {
    if (!boundsOverlap(a, b)) return false;
    if (a.sphere && b.sphere) {
        const glm::vec3 d = a.center - b.center;
        const float r = a.radius + b.radius;
        return glm::dot(d, d) <= r * r;
    }
    if (a.sphere) return sphereBox(a, b);
    if (b.sphere) return sphereBox(b, a);
    return boxBox(a, b);
}

bool Physics3D::overlaps(const Collider& a, const Collider& b) { return overlaps(shapeOf(a), shapeOf(b)); }

// ---- the step ----

void Physics3D::fixedStep(float /*dt*/) {
    // A level's colliders are most before its first frame, when its items' draws drop the sides they hide: once
    // the lists by slot are under half full, they give the room back rather than keep it for the level.
    if (colliders_.size() * 2 < entries_.capacity()) {
        colliders_.shrink_to_fit();
        entries_.shrink_to_fit();
        position_.shrink_to_fit();
        queue_.shrink_to_fit();
    }
    // The keys of removed colliders stay as gaps the walks step over, until they are an eighth of the order.
    if (goneKeys_ * 8 > order_.size()) dropGoneKeys();
    next_.clear();
    enters_.clear();
    if (!bodies_.empty()) {
        const bool everyEntry = bodiesChanged_; // each looks its body up again
        if (bodiesChanged_) {
            bodiesChanged_ = false;
            for (Collider* c : colliders_) queue(*c);
        }
        // The shapes that changed: worked out again and moved to their place along z. After a scene load
        // (most of them new) the order is sorted afresh instead.
        std::size_t unplaced = 0;
        for (const Collider* c : queue_) unplaced += position_[static_cast<std::size_t>(c->slot_)] == kUnplaced ? 1 : 0;
        const bool resort = unplaced > 64;
        for (Collider* c : queue_) {
            c->queued_ = false;
            c->queueSlot_ = -1;
            const auto slot = static_cast<std::size_t>(c->slot_);
            if (!c->worked_ || everyEntry) {
                refreshEntry(slot);
                c->sketched_ = 0; // worked out: its slot in the list is let go below
            }
            c->worked_ = false;
            if (resort) {
                if (position_[slot] == kUnplaced) order_.push_back({0.0f, static_cast<std::uint32_t>(slot)});
            } else {
                placeInOrder(slot);
            }
        }
        queue_.clear();
        if (resort) {
            dropGoneKeys();
            for (Key& k : order_) k.z = entries_[k.slot].key;
            // The slot breaks ties, so any sort gives this order. A load's keys come patch by patch, in runs
            // along z that sent the quicksort into its heap-sort fallback; a merge sort takes them faster.
            std::stable_sort(order_.begin(), order_.end());
            for (std::size_t k = 0; k < order_.size(); ++k) position_[order_[k].slot] = static_cast<std::uint32_t>(k);
        }
        if (bodyEntriesStale_) {
            bodyEntriesStale_ = false;
            bodyEntries_.clear();
            for (std::size_t i = 0; i < entries_.size(); ++i) {
                if (entries_[i].body >= 0) bodyEntries_.push_back(static_cast<std::uint32_t>(i));
            }
        }
        workOutSketched();
        for (const std::uint32_t i : bodyEntries_) {
            const Entry& a = entries_[i];
            const Collider& ca = *colliders_[i];
            if (ca.gameObject().destroying()) continue;
            // Only what is within reach along z can touch it; a hair more, so rounding never leaves a pair out.
            const float span = a.reach + maxReach_;
            const float pad = 1e-3f + 1e-5f * (std::abs(a.center.z) + span);
            const Key from{a.center.z - span - pad, 0};
            const float to = a.center.z + span + pad;
            for (auto k = std::lower_bound(order_.begin(), order_.end(), from); k != order_.end() && k->z <= to; ++k) {
                const std::size_t j = k->slot;
                if (j == kGone) continue;
                const Entry& b = entries_[j];
                const Collider& cb = *colliders_[j];
                // Body against body is found from the lower index only.
                if (b.body == a.body || (b.body >= 0 && j < i) || cb.gameObject().destroying()) continue;
                if (!ca.isTrigger && !cb.isTrigger) continue;
                const glm::vec3 d = a.center - b.center;
                const float r = a.reach + b.reach;
                if (glm::dot(d, d) > r * r) continue;
                if (!overlaps(shapeOf(i), shapeOf(j))) continue;
                std::uint64_t ka = packed(colliders_[i]->handleId()), kb = packed(colliders_[j]->handleId());
                if (ka > kb) std::swap(ka, kb);
                next_.push_back({ka, kb});
            }
        }
        std::sort(next_.begin(), next_.end());
        for (const Pair& p : next_) {
            if (std::binary_search(contacts_.begin(), contacts_.end(), p)) continue;
            const Collider* ca = colliderAt(unpacked(p.a));
            const Collider* cb = colliderAt(unpacked(p.b));
            const Entry& ea = entries_[static_cast<std::size_t>(ca->slot_)];
            const Entry& eb = entries_[static_cast<std::size_t>(cb->slot_)];
            Enter e{unpacked(p.a), unpacked(p.b),
                    ea.body >= 0 ? bodies_[static_cast<std::size_t>(ea.body)]->handleId() : HandleId{},
                    eb.body >= 0 ? bodies_[static_cast<std::size_t>(eb.body)]->handleId() : HandleId{},
                    ca->serial_, cb->serial_};
            if (e.serialA > e.serialB) {
                std::swap(e.a, e.b);
                std::swap(e.bodyA, e.bodyB);
                std::swap(e.serialA, e.serialB);
            }
            enters_.push_back(e);
        }
        // Told in the order the colliders joined the world, not by handle: handle numbers depend on
        // what the process made and unmade before, so the same scene played twice in one process
        // would otherwise meet two contacts of one step in either order.
        std::sort(enters_.begin(), enters_.end(), [](const Enter& x, const Enter& y) {
            return x.serialA != y.serialA ? x.serialA < y.serialA : x.serialB < y.serialB;
        });
    }
    contacts_.swap(next_);

    // Callbacks may switch colliders off or destroy things: everything is
    // looked up again by handle, and a side that is gone is skipped.
    for (const Enter& e : enters_) {
        deliver(e.a, e.bodyA, e.b);
        deliver(e.b, e.bodyB, e.a);
    }
}

// Whether a collider filed at z with this reach may come within a body's search along z: the step's own window
// (the reaches and its pad) and more, for the rounding that tells a z from a world matrix apart from the one
// worked out from the placement.
bool Physics3D::nearBody(float z, float reach) const {
    for (const std::uint32_t i : bodyEntries_) {
        const Entry& a = entries_[i];
        const float span = a.reach + std::max(maxReach_, reach);
        const float far = std::abs(a.center.z) + std::abs(z) + span;
        if (!(std::abs(z - a.center.z) > span + 0.5f + 1e-4f * far)) return true; // also when not a number
    }
    return false;
}

void Physics3D::workOutSketched() {
    std::size_t kept = 0;
    for (Collider* c : sketched_) {
        if (!c || c->sketched_ == 0) continue;
        const auto slot = static_cast<std::size_t>(c->slot_);
        if (c->sketched_ == 2 || nearBody(entries_[slot].key, entries_[slot].reach)) {
            refreshEntry(slot);
            placeInOrder(slot);
            c->sketched_ = 0;
            c->sketchSlot_ = -1;
            continue;
        }
        c->sketched_ = 2; // glided this step: a glide before the next keeps it so
        c->sketchSlot_ = static_cast<int>(kept);
        sketched_[kept++] = c;
    }
    sketched_.resize(kept);
}

void Physics3D::deliver(HandleId self, HandleId body, HandleId other) {
    auto sendTo = [&](GameObject& target) {
        for (std::size_t i = 0; i < target.components().size(); ++i) {
            Collider* me = colliderAt(self);
            Collider* them = colliderAt(other);
            if (!live(me) || !live(them)) return;
            Component* c = target.components()[i].get();
            if (!c->isActiveAndEnabled() || target.destroying()) continue;
            try {
                c->onTriggerEnter(*them);
            } catch (const std::exception& ex) {
                platform::log::error("onTriggerEnter of a component on \"", target.name(), "\" failed: ", ex.what());
            } catch (...) {
                platform::log::error("onTriggerEnter of a component on \"", target.name(), "\" failed");
            }
        }
    };
    Collider* me = colliderAt(self);
    if (!me) return;
    GameObject* own = &me->gameObject();
    sendTo(*own);
    void* b = handles::resolve(body);
    if (!b) return;
    GameObject& bodyObject = static_cast<Component*>(b)->gameObject();
    if (&bodyObject != own) sendTo(bodyObject);
}

} // namespace engine
