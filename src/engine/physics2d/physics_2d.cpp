/*
 * Runs the Box2D world behind the two component kinds and carries places both ways between
 * transforms and bodies. Switching on a Rigidbody2D creates its body at once, while a collider is
 * only queued and gets its fixtures at the start of the next fixed step, attached to the nearest
 * live body above it. The place last written or read is remembered beside each body, which is how
 * a move by the game is told from a move by the world. Contacts are kept as handles rather than
 * pointers, because a callback may destroy either collider before its turn comes.
 */
#include "engine/physics2d/physics_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/rigidbody_2d.h"
#include "platform/log.h"

namespace engine {

namespace {

// Box2D's user data holds one integer, so the index goes in the upper 32 bits and the generation
// in the lower: index 3, generation 7 becomes 0x300000007. This needs a 64-bit uintptr_t, and
// unpack must mirror the layout.
std::uintptr_t pack(HandleId id) { return (std::uintptr_t(id.index) << 32) | id.generation; }
HandleId unpack(std::uintptr_t k) {
    return HandleId{static_cast<std::uint32_t>(k >> 32), static_cast<std::uint32_t>(k & 0xffffffffu)};
}

// Where an object stands in the plane: world x, y and its turn about z.
struct Place {
    glm::vec2 position{0.0f};
    float angle = 0.0f;
};

// The angle is the direction the object's x axis points in the plane: a quarter turn about z sends
// (1, 0) to (0, 1), and atan2(1, 0) gives pi/2. The result stays within -pi to pi.
Place placeOf(const GameObject& o) {
    const glm::vec3 p = o.transform().position();
    const glm::vec3 x = o.transform().rotation() * glm::vec3(1, 0, 0);
    return {{p.x, p.y}, std::atan2(x.y, x.x)};
}

// Both angles must come from placeOf. A Box2D body's angle keeps growing past a full turn, so
// comparing with it directly would report a move after one spin. The z of `was` is ignored.
bool moved(const Place& now, const glm::vec3& was, float wasAngle) {
    return std::abs(now.position.x - was.x) > 1e-5f || std::abs(now.position.y - was.y) > 1e-5f ||
           std::abs(now.angle - wasAngle) > 1e-5f;
}

b2Vec2 toVec(glm::vec2 v) { return {v.x, v.y}; }

// A point of the collider's local space in the frame of the body it is a shape of.
struct ShapeFrame {
    glm::mat4 toWorld;
    Place body;
    // Goes from local to world, then undoes the body's position and turn. With the body at (2, 0)
    // turned by 90 degrees, the world point (2, 1) gives d = (0, 1) and comes out as (1, 0).
    // Object scale is baked into the result, since a body has none.
    b2Vec2 operator()(glm::vec2 local) const {
        const glm::vec4 w = toWorld * glm::vec4(local, 0.0f, 1.0f);
        const glm::vec2 d = glm::vec2(w.x, w.y) - body.position;
        const float c = std::cos(-body.angle), s = std::sin(-body.angle);
        return {c * d.x - s * d.y, s * d.x + c * d.y};
    }
    // The first two columns are the scaled x and y axes, so their lengths are the scales. A circle
    // cannot be stretched unevenly: scales 2 and 3 make a radius of 0.5 into 1.5.
    float scale() const {
        return std::max(glm::length(glm::vec3(toWorld[0])), glm::length(glm::vec3(toWorld[1])));
    }
};

// An exception from one callback is logged here and goes no further, so the remaining components
// still get their report.
template <class F> void safely(const char* what, const GameObject& o, F f) {
    try {
        f();
    } catch (const std::exception& e) {
        platform::log::error("physics 2D: ", what, " on \"", o.name(), "\" failed: ", e.what());
    } catch (...) {
        platform::log::error("physics 2D: ", what, " on \"", o.name(), "\" failed");
    }
}

} // namespace

// Gathers the contacts that begin inside a step; they are delivered after it.
class Physics2D::Listener final : public b2ContactListener {
public:
    explicit Listener(std::vector<Began>& out) : out_(out) {}
    // Called from inside the step, while the world is locked and bodies or fixtures cannot be made
    // or destroyed, so it only notes who met. One sensor is enough to make the pair a trigger
    // contact.
    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        out_.push_back({unpack(a->GetUserData().pointer), unpack(b->GetUserData().pointer),
                        a->IsSensor() || b->IsSensor()});
    }

private:
    std::vector<Began>& out_;
};

// ---- components ----

Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : Component(o), bodyType(o.bodyType), gravityScale(o.gravityScale), linearDamping(o.linearDamping),
      angularDamping(o.angularDamping), fixedRotation(o.fixedRotation), bullet(o.bullet),
      pendingVelocity_(o.pendingVelocity_), pendingAngular_(o.pendingAngular_) {}

void Rigidbody2D::onEnable() { Physics2D::of(engine()).add(*this); }
void Rigidbody2D::onDisable() {
    // world_ is null when the body was never added or the world was destroyed first.
    if (world_) world_->remove(*this);
}

glm::vec2 Rigidbody2D::velocity() const {
    // Without a body the stored value stands in. The world saves the last velocity there when it
    // removes the body, so switching off and on again keeps the motion.
    if (!body_) return pendingVelocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::setVelocity(glm::vec2 v) {
    pendingVelocity_ = v;
    if (body_) body_->SetLinearVelocity(toVec(v));
}

float Rigidbody2D::angularVelocity() const { return body_ ? body_->GetAngularVelocity() : pendingAngular_; }

void Rigidbody2D::setAngularVelocity(float w) {
    pendingAngular_ = w;
    if (body_) body_->SetAngularVelocity(w);
}

void Rigidbody2D::addImpulse(glm::vec2 impulse) {
    // Unlike a velocity, an impulse is not stored: without a body it is lost. The `true` wakes a
    // sleeping body, which would otherwise ignore the push.
    if (body_) body_->ApplyLinearImpulseToCenter(toVec(impulse), true);
}

float Rigidbody2D::mass() const { return body_ ? body_->GetMass() : 0.0f; }

void Collider2D::onEnable() { Physics2D::of(engine()).add(*this); }
void Collider2D::onDisable() {
    if (world_) world_->remove(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        for (const auto& c : o->components()) {
            auto* rb = dynamic_cast<Rigidbody2D*>(c.get());
            // A Rigidbody2D without a live body is passed over, so the collider falls through to
            // the next one further up.
            if (rb && rb->body_) return rb;
        }
    }
    return nullptr;
}

// ---- the world ----

Physics2D::Physics2D(Engine& engine)
    : engine_(engine), world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      listener_(std::make_unique<Listener>(began_)) {
    world_->SetContactListener(listener_.get());
}

Physics2D::~Physics2D() {
    // Components still registered (an engine torn down oddly) must not reach back into a dead world.
    for (Collider2D* c : colliders_) {
        c->world_ = nullptr;
        c->fixtures_.clear();
        c->ownBody_ = nullptr;
    }
    for (Rigidbody2D* b : bodies_) {
        b->world_ = nullptr;
        b->body_ = nullptr;
    }
}

Physics2D& Physics2D::of(Engine& engine) {
    if (Physics2D* w = engine.system<Physics2D>()) return *w;
    return engine.addSystem<Physics2D>(engine);
}

void Physics2D::setGravity(glm::vec2 g) { world_->SetGravity(toVec(g)); }

glm::vec2 Physics2D::gravity() const {
    const b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

void Physics2D::add(Rigidbody2D& rb) {
    if (rb.world_) return;
    rb.world_ = this;
    bodies_.push_back(&rb);

    const Place at = placeOf(rb.gameObject());
    b2BodyDef def;
    def.type = rb.bodyType == BodyType2D::Dynamic     ? b2_dynamicBody
               : rb.bodyType == BodyType2D::Kinematic ? b2_kinematicBody
                                                      : b2_staticBody;
    def.position = toVec(at.position);
    def.angle = at.angle;
    def.linearVelocity = toVec(rb.pendingVelocity_);
    def.angularVelocity = rb.pendingAngular_;
    def.linearDamping = rb.linearDamping;
    def.angularDamping = rb.angularDamping;
    def.gravityScale = rb.gravityScale;
    def.fixedRotation = rb.fixedRotation;
    def.bullet = rb.bullet;
    def.userData.pointer = pack(rb.handleId());
    rb.body_ = world_->CreateBody(&def);
    // Recording the starting place keeps the next syncPlaces from taking it for a move by the
    // game.
    rb.written_ = glm::vec3(at.position, 0.0f);
    rb.writtenAngle_ = at.angle;

    // Colliders already on (fixed, or on a body further up) now belong to this body.
    for (Collider2D* c : colliders_) {
        // This has to follow CreateBody, since attachedRigidbody only sees a component whose body_
        // is set. The shapes are remade in the next syncPlaces.
        if (c->attachedRigidbody() != c->body_ || c->ownBody_) {
            dropShapes(*c);
            c->pending_ = true;
        }
    }
}

// Shapes go before the body, because DestroyBody frees its fixtures and would leave the colliders
// holding dead pointers. Colliders that stay on are queued again and end up on a body further up
// or on a fixed one.
void Physics2D::remove(Rigidbody2D& rb) {
    if (rb.world_ != this) return;
    for (Collider2D* c : colliders_) {
        if (c->body_ == &rb) {
            dropShapes(*c);
            c->pending_ = true;
        }
    }
    // The velocities must be read while the body still exists.
    rb.pendingVelocity_ = rb.velocity();
    rb.pendingAngular_ = rb.angularVelocity();
    world_->DestroyBody(rb.body_);
    rb.body_ = nullptr;
    rb.world_ = nullptr;
    bodies_.erase(std::find(bodies_.begin(), bodies_.end(), &rb));
}

void Physics2D::add(Collider2D& c) {
    if (c.world_) return;
    c.world_ = this;
    // Only queued here: a Rigidbody2D on the same object or above may be switched on after the
    // collider and before the next step.
    c.pending_ = true;
    colliders_.push_back(&c);
}

void Physics2D::remove(Collider2D& c) {
    if (c.world_ != this) return;
    dropShapes(c);
    c.world_ = nullptr;
    c.pending_ = false;
    colliders_.erase(std::find(colliders_.begin(), colliders_.end(), &c));
}

// Fixtures are destroyed before the collider's own body, which would free them itself. A collider
// that has no shapes yet passes through unchanged.
void Physics2D::dropShapes(Collider2D& c) {
    for (b2Fixture* f : c.fixtures_) f->GetBody()->DestroyFixture(f);
    c.fixtures_.clear();
    if (c.ownBody_) world_->DestroyBody(c.ownBody_);
    c.ownBody_ = nullptr;
    c.body_ = nullptr;
}

void Physics2D::makeShapes(Collider2D& c) {
    // Cleared first, so a collider that yields no fixture is not tried again on every step.
    c.pending_ = false;
    Rigidbody2D* rb = c.attachedRigidbody();
    b2Body* body = rb ? rb->body_ : nullptr;
    Place frame;
    if (body) {
        frame = {{body->GetPosition().x, body->GetPosition().y}, body->GetAngle()};
    } else {
        frame = placeOf(c.gameObject());
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = toVec(frame.position);
        def.angle = frame.angle;
        c.ownBody_ = world_->CreateBody(&def);
        c.ownPlaced_ = glm::vec3(frame.position, 0.0f);
        c.ownAngle_ = frame.angle;
        body = c.ownBody_;
    }
    c.body_ = rb;

    const ShapeFrame map{c.transform().localToWorld(), frame};
    b2FixtureDef def;
    def.density = c.density;
    def.friction = c.friction;
    def.restitution = c.bounciness;
    // Impacts slower than half a unit per second do not bounce, which lets even bouncy things come
    // to rest.
    def.restitutionThreshold = 0.5f;
    def.isSensor = c.isTrigger;
    def.userData.pointer = pack(c.handleId());
    auto attach = [&](const b2Shape& shape) {
        // CreateFixture clones the shape, so the callers can pass one that lives on the stack.
        def.shape = &shape;
        c.fixtures_.push_back(body->CreateFixture(&def));
    };

    if (auto* circle = dynamic_cast<CircleCollider2D*>(&c)) {
        b2CircleShape s;
        s.m_p = map(c.offset);
        // A negative radius counts as positive, and the floor keeps a zero radius or scale from
        // making an empty circle.
        s.m_radius = std::max(1e-3f, std::abs(circle->radius) * map.scale());
        attach(s);
    } else if (auto* box = dynamic_cast<BoxCollider2D*>(&c)) {
        const glm::vec2 h = 0.5f * glm::abs(box->size);
        const b2Vec2 corners[4] = {map(c.offset + glm::vec2(-h.x, -h.y)), map(c.offset + glm::vec2(h.x, -h.y)),
                                   map(c.offset + glm::vec2(h.x, h.y)), map(c.offset + glm::vec2(-h.x, h.y))};
        // Box2D welds corners closer than its slop and cannot make a polygon of fewer than three.
        if (b2Distance(corners[0], corners[1]) > 0.01f && b2Distance(corners[1], corners[2]) > 0.01f) {
            b2PolygonShape s;
            s.Set(corners, 4);
            attach(s);
        } else {
            platform::log::warn("physics 2D: the box on \"", c.gameObject().name(), "\" is too small to collide");
        }
    } else if (auto* edge = dynamic_cast<EdgeCollider2D*>(&c)) {
        // Each neighbouring pair makes one fixture, so three points give two segments and fewer
        // than two points give none. Pairs closer than 1e-4 units (1e-8 squared) are skipped as
        // having no direction.
        for (std::size_t i = 1; i < edge->points.size(); ++i) {
            const b2Vec2 a = map(c.offset + edge->points[i - 1]);
            const b2Vec2 b = map(c.offset + edge->points[i]);
            if (b2DistanceSquared(a, b) < 1e-8f) continue;
            b2EdgeShape s;
            s.SetTwoSided(a, b);
            attach(s);
        }
    }
}

void Physics2D::syncPlaces() {
    for (Collider2D* c : colliders_) {
        if (c->pending_) makeShapes(*c);
    }
    // Bodies and fixed colliders that the game moved through their transforms go where they were put.
    for (Rigidbody2D* rb : bodies_) {
        const Place at = placeOf(rb->gameObject());
        // Compared with the place last written, not with the body, so the world's own motion does
        // not count as a move by the game.
        if (!moved(at, rb->written_, rb->writtenAngle_)) continue;
        rb->body_->SetTransform(toVec(at.position), at.angle);
        // SetTransform does not wake a body, and a sleeping one moved into the air would hang
        // there.
        rb->body_->SetAwake(true);
        rb->written_ = glm::vec3(at.position, 0.0f);
        rb->writtenAngle_ = at.angle;
    }
    for (Collider2D* c : colliders_) {
        if (!c->ownBody_) continue;
        const Place at = placeOf(c->gameObject());
        if (!moved(at, c->ownPlaced_, c->ownAngle_)) continue;
        c->ownBody_->SetTransform(toVec(at.position), at.angle);
        c->ownPlaced_ = glm::vec3(at.position, 0.0f);
        c->ownAngle_ = at.angle;
    }
}

void Physics2D::writeBack() {
    for (Rigidbody2D* rb : bodies_) {
        // Kinematic and static bodies take their place from the transform, so nothing is written
        // back for them. A sleeping body has not moved.
        if (rb->bodyType != BodyType2D::Dynamic || !rb->body_->IsAwake()) continue;
        Transform& t = rb->transform();
        const b2Vec2 p = rb->body_->GetPosition();
        const float angle = rb->body_->GetAngle();
        const glm::vec3 old = t.position();
        t.setPosition({p.x, p.y, old.z});
        // With fixedRotation the transform's rotation is left alone, so a turn given by the game
        // stays as it was.
        if (!rb->fixedRotation) t.setRotation(glm::angleAxis(angle, glm::vec3(0, 0, 1)));
        rb->written_ = glm::vec3(p.x, p.y, 0.0f);
        // Read back through the transform, so a parent's turn does not count as a move next step.
        rb->writtenAngle_ = placeOf(rb->gameObject()).angle;
    }
}

void Physics2D::fixedStep(float dt) {
    syncPlaces();
    began_.clear();
    world_->Step(dt, velocityIterations, positionIterations);
    writeBack();
    // Delivered from a copy: a callback may switch things on or off, which can
    // make or drop shapes but never runs the world.
    const std::vector<Began> began = began_;
    began_.clear();
    for (const Began& b : began) deliver(b);
}

void Physics2D::deliver(const Began& contact) {
    auto colliderAt = [](HandleId id) -> Collider2D* {
        void* p = handles::resolve(id);
        // The handle yields an untyped pointer to a Component, so it has to be cast to that before
        // dynamic_cast can find the collider.
        return p ? dynamic_cast<Collider2D*>(static_cast<Component*>(p)) : nullptr;
    };
    Collider2D* a = colliderAt(contact.a);
    Collider2D* b = colliderAt(contact.b);
    if (!a || !b) return;
    auto tell = [&](Collider2D& self, Collider2D& other) {
        if (!self.isActiveAndEnabled() || !other.isActiveAndEnabled()) return;
        GameObject* targets[2] = {&self.gameObject(), nullptr};
        // A collider on a child reports to the child and to the body's object; when both are the
        // same object it is told once.
        if (Rigidbody2D* rb = self.body_; rb && &rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();
        for (GameObject* o : targets) {
            if (!o) continue;
            // Index loop: a callback may add components.
            for (std::size_t i = 0; i < o->components().size(); ++i) {
                Component* c = o->components()[i].get();
                if (!c->isActiveAndEnabled()) continue;
                if (contact.trigger) {
                    safely("onTriggerEnter2D", *o, [&] { c->onTriggerEnter2D(other); });
                } else {
                    safely("onCollisionEnter2D", *o, [&] { c->onCollisionEnter2D(other); });
                }
            }
        }
    };
    tell(*a, *b);
    // The first side's callbacks may have destroyed or switched off the second.
    a = colliderAt(contact.a);
    b = colliderAt(contact.b);
    if (a && b) tell(*b, *a);
}

} // namespace engine
