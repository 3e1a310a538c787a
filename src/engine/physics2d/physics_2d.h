#pragma once
// Physics2D: the engine's 2D physics world, on Box2D. Each fixed step it
//  1. makes the shapes of colliders switched on since the last step and moves
//     kinematic bodies and fixed colliders to where their transforms are;
//  2. steps the world (velocities, gravity, bounces, friction);
//  3. writes the dynamic bodies' places back to their transforms;
//  4. reports the contacts that began in the step: onCollisionEnter2D for two
//     solid shapes, onTriggerEnter2D when either is a trigger (see collider_2d.h).
// Reports are gathered during the step and delivered after it, so a callback
// may switch objects off or destroy them.
//
// Like Box2D, a pair of shapes only meets when at least one of them belongs to
// a dynamic body. Units are world units (think metres); keep moving things
// between about 0.1 and 10 units across and below 120 units a second.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/handle.h"
#include "engine/system.h"

class b2World;

namespace engine {

class Engine;
class Collider2D;
class Rigidbody2D;

class Physics2D final : public System {
public:
    explicit Physics2D(Engine& engine);
    ~Physics2D() override;

    /// The engine's 2D world, added the first time it is asked for.
    static Physics2D& of(Engine& engine);

    /// World units per second squared; (0, -9.81) unless a scene sets it.
    void setGravity(glm::vec2 g);
    glm::vec2 gravity() const;
    int velocityIterations = 8;
    int positionIterations = 3;

    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t colliderCount() const { return colliders_.size(); }

    // ---- System ----
    void fixedStep(float dt) override;

    // ---- used by the components ----
    void add(Rigidbody2D& body);
    void remove(Rigidbody2D& body);
    void add(Collider2D& collider);
    void remove(Collider2D& collider);

    struct Began {
        HandleId a, b;
        bool trigger = false;
    };

private:
    class Listener;
    void makeShapes(Collider2D& c);
    void dropShapes(Collider2D& c);
    void syncPlaces();
    void writeBack();
    void deliver(const Began& contact);

    Engine& engine_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    std::vector<Began> began_;
};

} // namespace engine
