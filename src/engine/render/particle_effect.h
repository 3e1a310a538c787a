#pragma once
// ParticleEffect: a burst or a stream of small camera-facing sprites.
// play() starts a cycle of `duration` seconds (again and again when looping):
// particles are emitted at emissionRate a second and by the bursts at their
// times, each flying off the emitter's shape at its start speed, pulled by
// gravity, coloured over its lifetime by a gradient and fading in size toward
// endSizeFactor. stop() ends emission (the particles alive fly on, unless
// cleared). play and stop reach the effects below the object too, like a
// compound effect. Each effect draws from its own random numbers, so particles
// never change the game's random draws.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/component.h"
#include "engine/render/gradient.h"

namespace engine {

struct ParticleBurst {
    float time = 0.0f; ///< seconds into the cycle
    int count = 10;
    int cycles = 1;          ///< how many times it fires
    float interval = 0.01f;  ///< seconds between its cycles
};

/// A value picked uniformly between min and max for each particle.
struct ParticleRange {
    float min = 1.0f, max = 1.0f;
};

enum class EmitterShape { Point, Sphere, Hemisphere, Cone };

class ParticleEffect : public Component {
public:
    RenderRole renderRole() const override { return RenderRole::Particles; }
    // ---- main ----
    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = false;
    ParticleRange startLifetime{0.8f, 1.2f};
    ParticleRange startSpeed{2.0f, 4.0f};
    ParticleRange startSize{0.15f, 0.3f};
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec3 gravity{0.0f, -6.0f, 0.0f}; ///< world units per second squared
    int maxParticles = 1000;

    // ---- emission ----
    float emissionRate = 0.0f; ///< particles a second while emitting
    std::vector<ParticleBurst> bursts;

    // ---- shape: particles start at the object and fly outward ----
    EmitterShape shape = EmitterShape::Sphere;
    float radius = 0.1f;
    float coneAngle = 25.0f; ///< degrees from the object's up axis (Cone)

    // ---- over lifetime ----
    bool useColorOverLifetime = false;
    Gradient colorOverLifetime; ///< multiplies the start colour
    float endSizeFactor = 1.0f;

    // ---- look ----
    platform::Sprite sprite{nullptr, {0.0f, 0.0f, 1.0f, 1.0f}, platform::SpriteShape::SoftDot};
    bool additive = false;

    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float lifetime;
        float size;
        float rotation;
        float spin;
    };

    void onEnable() override;
    void update() override;

    /// Starts (or restarts) a cycle, here and in the effects below.
    void play(bool withChildren = true);
    /// Stops emitting; `clear` also removes the particles alive.
    void stop(bool withChildren = true, bool clear = false);
    /// Removes every particle alive.
    void clear(bool withChildren = true);
    /// Emits count particles at once (none where the engine draws nothing).
    void emit(int count);

    /// Emitting, or with particles still alive.
    bool isPlaying() const { return playing_ || (!stopped_ && !live_.age.empty()); }
    bool isEmitting() const { return playing_; }
    int particleCount() const { return static_cast<int>(live_.age.size()); }
    /// A copy of the live particles, in the order they are drawn.
    std::vector<Particle> particles() const;
    /// Seconds into the current cycle.
    float cycleTime() const { return cycleTime_; }

    /// Moves the simulation on by dt seconds (update() calls it with the frame time).
    void simulate(float dt);
    /// The live particles for the renderer.
    void appendTo(platform::ParticleBatch& out) const;

private:
    float random01();
    float pick(const ParticleRange& r) { return r.min + (r.max - r.min) * random01(); }
    Particle spawnOne(const glm::quat& rot, const glm::vec3& at);
    void firePlayed();

    /// The live particles, one array a field: the step runs down each array in a plain loop
    /// the compiler can do several particles at a time in. Particle i is element i of each.
    struct Live {
        std::vector<float> px, py, pz, vx, vy, vz, age, lifetime, size, rotation, spin;
        void resize(std::size_t n);
        void set(std::size_t i, const Particle& p);
        /// Each of the `expired` particles past their lifetime is replaced by the last particle.
        void dropExpired(std::size_t expired);
        void clear();
    };
    Live live_;
    bool playing_ = false;
    bool stopped_ = true;
    float cycleTime_ = 0.0f;
    float emitCarry_ = 0.0f;
    std::vector<int> burstFired_; // cycles fired per burst in this cycle
    std::uint32_t rng_ = 0;
};

} // namespace engine
