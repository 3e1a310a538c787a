/*
 * Runs one endless routine, begun by start, that recolours the ball on each pass and corrects its
 * speed on every fourth, while collisions replay the audio source that the routine looked up.
 */
#include "game/meta/ball_home.h"

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/physics2d/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"

void BallHome::start() { startRoutine(Start()); }

void BallHome::onCollisionEnter2D(engine::Component&) {
    if (ASo) ASo->play();
}

engine::Routine BallHome::Start() {
    ASo = getComponent<engine::AudioSource>();
    engine::Ref<engine::Rigidbody2D> body(getComponent<engine::Rigidbody2D>());
    engine::Ref<engine::SpriteRenderer> sprite(getComponent<engine::SpriteRenderer>());
    int c = 0;
    while (true) {
        engine::Random& random = engine().random();
        // Drawing from 1 to 255 before dividing keeps each channel above zero.
        const float r = random.range(1.0f, 255.0f) / 255.0f;
        const float g = random.range(1.0f, 255.0f) / 255.0f;
        const float b = random.range(1.0f, 255.0f) / 255.0f;
        const platform::Color colour{r, g, b, 1.0f};
        if (sprite) sprite->color = colour;
        if (engine::GameObject* first = gameObject().child(0)) {
            if (auto* trail = first->get<engine::TrailRenderer>()) trail->startColor = colour;
        }
        co_await engine::seconds(5);
        if (++c == 4) {
            if (body) {
                // Only the length changes: with veocity 5, a velocity of (6, 8) has length 10,
                // normalises to (0.6, 0.8) and becomes (3, 4).
                const glm::vec2 v = body->velocity();
                // A ball at rest has no direction to speed up in.
                if (glm::length(v) > 0.0f) body->setVelocity(glm::normalize(v) * veocity);
            }
            c = 0;
        }
    }
}
