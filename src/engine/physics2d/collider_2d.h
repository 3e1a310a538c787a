#pragma once
// 2D colliders: the shapes of the 2D physics world. A collider belongs to the
// nearest Rigidbody2D on its object or above it; one with no body is a fixed
// part of the world (a wall) placed by its transform. A collider marked as a
// trigger reports overlaps (onTriggerEnter2D) and blocks nothing; the others
// collide and report onCollisionEnter2D when they start to touch. Both go to
// every active component on the collider's object (and on its body's object),
// with the other collider as the argument, in the fixed step.
// Sizes are local units, scaled by the object's world scale when the shape is
// made (when the collider is switched on).
#include <glm/glm.hpp>
#include <vector>

#include "engine/component.h"

class b2Body;
class b2Fixture;

namespace engine {

class Physics2D;
class Rigidbody2D;

class Collider2D : public Component {
public:
    bool isTrigger = false;
    glm::vec2 offset{0.0f}; ///< centre of the shape in the object's local space
    float density = 1.0f;
    float friction = 0.4f;
    float bounciness = 0.0f; ///< restitution: 0 stops dead, 1 bounces back at full speed

    void onEnable() override;
    void onDisable() override;

    /// The body this collider is a shape of, or null for a fixed one.
    Rigidbody2D* attachedRigidbody() const;

protected:
    Collider2D() = default;
    Collider2D(const Collider2D& o)
        : Component(o), isTrigger(o.isTrigger), offset(o.offset), density(o.density), friction(o.friction),
          bounciness(o.bounciness) {}

private:
    friend class Physics2D;
    Physics2D* world_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    b2Body* ownBody_ = nullptr;      // the fixed body of a collider without a Rigidbody2D
    Rigidbody2D* body_ = nullptr;    // the body it is a shape of
    bool pending_ = false;           // waiting for its shape to be made
    glm::vec3 ownPlaced_{0.0f};      // where its fixed body was put
    float ownAngle_ = 0.0f;
};

/// A circle of `radius` around `offset` (scaled by the larger of the x and y scales).
class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
};

/// A box of `size` around `offset`, turned with the object.
class BoxCollider2D : public Collider2D {
public:
    glm::vec2 size{1.0f, 1.0f};
};

/// A chain of line segments through `points` (local space, relative to `offset`); two-sided.
class EdgeCollider2D : public Collider2D {
public:
    std::vector<glm::vec2> points{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

} // namespace engine
