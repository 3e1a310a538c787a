#pragma once
// Rigidbody2D: makes its object a body of the 2D physics world (Physics2D).
// The colliders on the object and below it (down to the next body) become
// the body's shapes. A dynamic body is moved by the world: velocity, gravity,
// bounces; the world writes its place back to the transform after each fixed
// step. A kinematic body follows its transform and pushes dynamic ones; a
// static one never moves. Positions are the transform's world x and y; the
// body turns about z.
#include <glm/glm.hpp>

#include "engine/component.h"

class b2Body;

namespace engine {

class Physics2D;

enum class BodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
public:
    BodyType2D bodyType = BodyType2D::Dynamic;
    float gravityScale = 1.0f;
    float linearDamping = 0.0f;  ///< slows the body down, per second
    float angularDamping = 0.05f;
    bool fixedRotation = false;
    bool bullet = false; ///< continuous collision against other moving bodies (fast, small things)

    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& o);

    /// World units per second. Setting it before the body exists applies it when it is made.
    glm::vec2 velocity() const;
    void setVelocity(glm::vec2 v);
    float angularVelocity() const; ///< radians per second, counter-clockwise
    void setAngularVelocity(float w);
    /// A push in newton-seconds (mass times velocity) through the centre.
    void addImpulse(glm::vec2 impulse);
    /// Mass from the shapes' density (0 for kinematic and static bodies).
    float mass() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class Physics2D;
    friend class Collider2D;
    Physics2D* world_ = nullptr;
    b2Body* body_ = nullptr;
    glm::vec2 pendingVelocity_{0.0f};
    float pendingAngular_ = 0.0f;
    glm::vec3 written_{0.0f}; // where the world last put the transform
    float writtenAngle_ = 0.0f;
};

} // namespace engine
