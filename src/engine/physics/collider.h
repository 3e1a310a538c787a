#pragma once
// Colliders: the shapes that take part in 3D contacts. A collider marked as a
// trigger reports overlaps instead of blocking; the engine solves no 3D
// collisions, so only pairs with at least one trigger are reported, and only
// when one side belongs to a body (a Rigidbody on its object or a parent).
// Shapes follow their object's transform: position, rotation and the product
// of the scales up the parent chain. The contact world works a shape out again
// when its transform (or one above it) changes; settings made to a collider
// after the fixed step that follows its enabling count once it moves or is
// switched off and on.
#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

class Physics3D;

class Collider : public Component, public TransformWatch {
public:
    /// Reports overlaps (onTriggerEnter) instead of blocking.
    bool isTrigger = false;
    /// Centre of the shape in the object's local space.
    glm::vec3 center{0.0f};

    void onEnable() override;
    void onDisable() override;
    void placementChanged() override;
    /// A glide: only its place along z is worked out from `world` (its shape, when it may meet a body), and it is
    /// filed at the next step.
    void placementGlided(const glm::mat4& world) override;

protected:
    enum class Kind { Box, Sphere };
    explicit Collider(Kind kind) : kind_(kind) {}
    Collider(const Collider& o)
        : Component(o), TransformWatch(o), isTrigger(o.isTrigger), center(o.center), kind_(o.kind_) {}
    ~Collider() override;

private:
    friend class Physics3D;
    Kind kind_;
    Physics3D* world_ = nullptr;
    int slot_ = -1;       // index in the world's list while registered
    bool queued_ = false; // its world shape is to be worked out again at the next step
    bool worked_ = false; // its entry was worked out at a glide, and nothing changed since
    // Its entry's placement is not worked out since it glided (its place along z is, from its world matrix):
    // 1 when it glided since the last step, 2 when not. The step works it out once it may meet a body or stops.
    std::uint8_t sketched_ = 0;
    int sketchSlot_ = -1; // where in the world's list of such colliders
    int queueSlot_ = -1;  // where in the world's queue, while queued
    std::uint64_t serial_ = 0; // when it joined its world: new contacts are told in this order
};

/// An oriented box of `size` (local units) around `center`.
class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}
    glm::vec3 size{1.0f};
};

/// A sphere of `radius` (local units, scaled by the largest scale axis) around `center`.
class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}
    float radius = 0.5f;
};

/// Makes its object and the colliders below it one body that takes part in
/// contacts. Bodies are kinematic: the game moves them through their
/// transform; no force or gravity ever does.
class Rigidbody : public Component {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& o) : Component(o) {} // a copy starts unregistered

    void onEnable() override;
    void onDisable() override;

private:
    friend class Physics3D;
    Physics3D* world_ = nullptr;
};

} // namespace engine
