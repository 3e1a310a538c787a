#include "engine/object.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"
#include "engine/slab_pool.h"

namespace engine {

// ---- Transform ----
void Transform::setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(glm::quat(glm::radians(degrees))); }

glm::vec3 Transform::localEulerAngles() const { return glm::degrees(glm::eulerAngles(localRotation_)); }

glm::mat4 Transform::localMatrix() const { return localMatrixOf(localPosition_, localRotation_, localScale_); }

glm::mat4 Transform::localMatrixOf(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    m *= glm::mat4_cast(rotation);
    return glm::scale(m, scale);
}

void Transform::markStale() {
    // Below a stale transform everything is stale already (world matrix and kept rotation alike, since either
    // is fresh only where its parents' is), unless a watch there asked to be told again.
    const bool tell = !stale_ || armed_;
    if (!tell && !armedBelow_ && rotationStale_) return;
    stale_ = true;
    rotationStale_ = true;
    armed_ = false;
    armedBelow_ = false;
    if (tell) {
        for (TransformWatch* w = watches_; w; w = w->nextWatch_) w->placementChanged();
    }
    for (std::size_t i = 0; i < owner_->childCount(); ++i) owner_->child(i)->transform().markStale();
}

void Transform::watchAgain() {
    if (!stale_) return; // fresh: its next change is told anyway
    armed_ = true;
    // Each stale transform above must pass a change down; the first one that does already has those above it.
    for (GameObject* p = owner_->parent(); p; p = p->parent()) {
        Transform& t = p->transform();
        if (!t.stale_ || t.armedBelow_) break;
        t.armedBelow_ = true;
    }
}

void Transform::addWatch(TransformWatch& watch) {
    watch.nextWatch_ = watches_;
    watches_ = &watch;
}

void Transform::removeWatch(TransformWatch& watch) {
    for (TransformWatch** w = &watches_; *w; w = &(*w)->nextWatch_) {
        if (*w == &watch) {
            *w = watch.nextWatch_;
            watch.nextWatch_ = nullptr;
            return;
        }
    }
}

namespace {
bool finite(const glm::vec4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w); }

bool sameSides(const glm::vec4& a, const glm::vec4& b) {
    return std::signbit(a.x) == std::signbit(b.x) && std::signbit(a.y) == std::signbit(b.y) &&
           std::signbit(a.z) == std::signbit(b.z) && std::signbit(a.w) == std::signbit(b.w);
}
} // namespace

bool Transform::sameSigns(const glm::vec3& a, const glm::vec3& b) {
    // The translation enters the local matrix as p + 0 (a zero as +0), and its first three columns through
    // products with zeros, whose signs follow it.
    const glm::vec3 x = a + 0.0f, y = b + 0.0f;
    return finite(glm::vec4(x, 0.0f)) && finite(glm::vec4(y, 0.0f)) && sameSides(glm::vec4(x, 0.0f), glm::vec4(y, 0.0f));
}

void Transform::dropKeptBelow() const {
    for (std::size_t i = 0; i < owner_->childCount(); ++i) owner_->child(i)->transform().linearKept_ = false;
    keptBelow_ = false;
}

// World = parent's world * local matrix, as glm composes them. The first three columns of a product take the
// parent's translation only through products with the local matrix's zeros, so while the parent's first
// three columns stay and its translation keeps its signs (and this one's own translation likewise), they are
// unchanged to the last bit, and only the translation column is worked out, by the same operations in the
// same order as the full product.
void Transform::composeTranslation(const glm::mat4* above) const {
    const glm::vec4 t(localPosition_ + 0.0f, 1.0f); // the local matrix's translation column
    const glm::vec4 moved = above ? (*above)[0] * t.x + (*above)[1] * t.y + (*above)[2] * t.z + (*above)[3] * t.w : t;
    if (keptBelow_ && !(finite(moved) && sameSides(moved, world_[3]))) dropKeptBelow();
    world_[3] = moved;
    linearKept_ = finite(moved);
}

void Transform::glided() {
    const GameObject* p = owner_->parent();
    const Transform* above = p ? &p->transform() : nullptr;
    if (stale_ || (above && above->stale_)) {
        markStale();
        return;
    }
    glideUnder(above ? &above->world_ : nullptr);
}

void Transform::glideUnder(const glm::mat4* above) {
    composeTranslation(above);
    // Told as markStale() tells a fresh transform; its kept rotation stays, a glide turns nothing.
    armed_ = false;
    armedBelow_ = false;
    for (TransformWatch* w = watches_; w; w = w->nextWatch_) w->placementGlided(world_);
    for (std::size_t i = 0; i < owner_->childCount(); ++i) {
        GameObject& child = *owner_->child(i);
        Transform& c = child.transform();
        // What is switched off is composed when read instead (most of it never is, while it stays off).
        if (linearKept_ && c.linearKept_ && !c.stale_ && child.activeSelf()) {
            c.glideUnder(&world_);
        } else {
            c.markStale();
        }
    }
}

void Transform::recompose() const {
    const GameObject* p = owner_->parent();
    const glm::mat4* above = p ? &p->transform().world() : nullptr; // may drop linearKept_
    if (linearKept_) {
        composeTranslation(above);
    } else if (keptBelow_) {
        const glm::mat4 before = world_;
        world_ = above ? *above * localMatrix() : localMatrix();
        const bool kept = std::memcmp(&before, &world_, sizeof(glm::vec4) * 3) == 0 && finite(world_[3]) &&
                          sameSides(before[3], world_[3]);
        if (!kept) dropKeptBelow();
        linearKept_ = finite(world_[0]) && finite(world_[1]) && finite(world_[2]) && finite(world_[3]);
    } else {
        world_ = above ? *above * localMatrix() : localMatrix();
        linearKept_ = finite(world_[0]) && finite(world_[1]) && finite(world_[2]) && finite(world_[3]);
    }
    if (linearKept_ && p) p->transform().keptBelow_ = true;
    stale_ = false;
}

void Transform::composeRotation() const {
    const GameObject* p = owner_->parent();
    rotation_ = p ? p->transform().rotation() * localRotation_ : localRotation_;
    rotationStale_ = false;
}

void Transform::setPosition(const glm::vec3& world) {
    const GameObject* p = owner_->parent();
    setLocalPosition(p ? glm::vec3(glm::inverse(p->transform().world()) * glm::vec4(world, 1.0f)) : world);
}

void Transform::setRotation(const glm::quat& world) {
    const GameObject* p = owner_->parent();
    setLocalRotation(p ? glm::inverse(p->transform().rotation()) * world : world);
}

// ---- GameObject ----
GameObject::GameObject(Engine& engine, std::string_view name)
    : engine_(&engine), name_(name.empty() ? Name() : Name(name)), transform_(*this), handle_(handles::acquire(this)) {}

namespace {
// Objects in 16-byte classes, like components (an object is one size, so one class is used).
SlabPool<16, 64, 64 * 1024>& objectPool() {
    static auto* pool = new SlabPool<16, 64, 64 * 1024>; // never destroyed: objects may be freed during exit
    return *pool;
}
} // namespace

void* GameObject::operator new(std::size_t size) { return objectPool().allocate(size); }

void GameObject::operator delete(void* p, std::size_t size) { objectPool().free(p, size); }

const std::string& GameObject::noText() {
    static const std::string none;
    return none;
}

const std::string& GameObject::untagged() {
    static const std::string tag = "Untagged";
    return tag;
}

GameObject::~GameObject() {
    children_.clear();
    components_.clear();
    handles::release(handle_);
}

void GameObject::copySettings(const GameObject& from) {
    name_ = from.name_; // the shared text, not a copy of it
    tag_ = from.tag_;
    transform_.localPosition_ = from.transform_.localPosition_;
    transform_.localRotation_ = from.transform_.localRotation_;
    transform_.localScale_ = from.transform_.localScale_;
    transform_.linearKept_ = false;
}

Membership GameObject::membership() const {
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->rootMembership_;
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : membership() != Membership::Template;
    std::vector<GameObject*> changed;
    refreshHierarchy(parentActive, changed);
    for (GameObject* o : changed) engine_->objectActivityChanged(*o);
}

void GameObject::refreshHierarchy(bool parentActive, std::vector<GameObject*>& changed) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    changed.push_back(this);
    for (auto& c : children_) c->refreshHierarchy(now, changed);
}

void GameObject::setParent(GameObject* parent, bool keepWorldPosition) {
    if (parent == parent_) return;
    for (GameObject* p = parent; p; p = p->parent_) {
        if (p == this) return; // never under itself
    }
    const glm::vec3 world = transform_.position();
    const glm::quat worldRot = transform_.rotation();
    const Membership kept = membership();
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
        self = std::move(*it);
        sib.erase(it);
    } else {
        self = engine_->detachRoot(*this);
    }
    parent_ = parent;
    if (interfaceBelow_) Engine::markInterface(parent);
    engine_->interfaceChanged();
    transform_.linearKept_ = false;
    transform_.markStale();
    if (parent) {
        parent->children_.push_back(std::move(self));
    } else {
        engine_->adoptRoot(std::move(self), kept);
    }
    if (keepWorldPosition) {
        transform_.setPosition(world);
        transform_.setRotation(worldRot);
    }
    const bool parentActive = parent ? parent->activeInHierarchy_ : membership() != Membership::Template;
    std::vector<GameObject*> changed;
    refreshHierarchy(parentActive, changed);
    for (GameObject* o : changed) engine_->objectActivityChanged(*o);
}

GameObject* GameObject::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& c : children_) {
        if (c->name() != head) continue;
        if (slash == std::string_view::npos) return c.get();
        if (GameObject* found = c->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::size_t GameObject::siblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    for (std::size_t i = 0; i < sib.size(); ++i) {
        if (sib[i].get() == this) return i;
    }
    return 0;
}

void GameObject::setSiblingIndex(std::size_t index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    const std::size_t from = siblingIndex();
    auto self = std::move(sib[from]);
    sib.erase(sib.begin() + static_cast<std::ptrdiff_t>(from));
    index = std::min(index, sib.size());
    sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    engine_->interfaceChanged();
}

void GameObject::attachComponent(Component* c) {
    c->owner_ = this;
    c->handle_ = handles::acquire(c);
    components_.emplace_back(c);
    engine_->attach(*c);
}

} // namespace engine
