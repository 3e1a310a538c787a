#include "engine/render/particle_effect.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <numbers>

#include "engine/engine.h"

namespace engine {

namespace {
std::uint32_t nextSeed() {
    static std::uint32_t counter = 0;
    return (++counter * 2654435761u) ^ 0x9E3779B9u;
}
} // namespace

float ParticleEffect::random01() {
    if (rng_ == 0) rng_ = nextSeed();
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEffect::onEnable() {
    rng_ = nextSeed();
    if (playOnAwake && !playing_) play(false);
}

void ParticleEffect::update() { simulate(engine().time().deltaTime); }

void ParticleEffect::play(bool withChildren) {
    playing_ = true;
    stopped_ = false;
    cycleTime_ = 0.0f;
    emitCarry_ = 0.0f;
    burstFired_.assign(bursts.size(), 0);
    firePlayed(); // bursts at the very start show in the frame play() was called
    if (withChildren) {
        for (ParticleEffect* child : gameObject().getAllInChildren<ParticleEffect>(true)) {
            if (child != this) child->play(false);
        }
    }
}

void ParticleEffect::stop(bool withChildren, bool clearToo) {
    playing_ = false;
    stopped_ = true;
    if (clearToo) particles_.clear();
    if (withChildren) {
        for (ParticleEffect* child : gameObject().getAllInChildren<ParticleEffect>(true)) {
            if (child != this) child->stop(false, clearToo);
        }
    }
}

void ParticleEffect::clear(bool withChildren) {
    particles_.clear();
    if (withChildren) {
        for (ParticleEffect* child : gameObject().getAllInChildren<ParticleEffect>(true)) {
            if (child != this) child->clear(false);
        }
    }
}

void ParticleEffect::emit(int count) {
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) spawnOne();
}

void ParticleEffect::spawnOne() {
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    glm::vec3 dir;
    if (shape == EmitterShape::Cone) {
        const float maxAngle = glm::radians(std::clamp(coneAngle, 0.0f, 90.0f));
        const float cosA = 1.0f - random01() * (1.0f - std::cos(maxAngle));
        const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
        const float phi = random01() * kTwoPi;
        dir = {sinA * std::cos(phi), cosA, sinA * std::sin(phi)};
    } else {
        const float z = random01() * 2.0f - 1.0f;
        const float phi = random01() * kTwoPi;
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {r * std::cos(phi), z, r * std::sin(phi)};
        if (shape == EmitterShape::Hemisphere) dir.y = std::abs(dir.y);
    }
    const glm::quat rot = transform().rotation();
    const glm::vec3 worldDir = rot * dir;
    const float offset = shape == EmitterShape::Point ? 0.0f : radius * random01();
    Particle p;
    p.position = transform().position() + worldDir * offset;
    p.velocity = worldDir * pick(startSpeed);
    p.age = 0.0f;
    p.lifetime = std::max(0.01f, pick(startLifetime));
    p.size = pick(startSize);
    p.rotation = random01() * kTwoPi;
    p.spin = (random01() - 0.5f) * 4.0f;
    particles_.push_back(p);
}

void ParticleEffect::firePlayed() {
    for (std::size_t i = 0; i < bursts.size() && i < burstFired_.size(); ++i) {
        const ParticleBurst& b = bursts[i];
        while (burstFired_[i] < std::max(1, b.cycles) &&
               cycleTime_ + 1e-6f >= b.time + static_cast<float>(burstFired_[i]) * b.interval) {
            emit(b.count);
            ++burstFired_[i];
        }
    }
}

void ParticleEffect::simulate(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        ++i;
    }
    if (!playing_) return;
    cycleTime_ += dt;
    firePlayed();
    emitCarry_ += emissionRate * dt;
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    emit(n);
    if (cycleTime_ >= duration) {
        if (looping && duration > 0.0f) {
            cycleTime_ = std::fmod(cycleTime_, duration);
            burstFired_.assign(bursts.size(), 0);
            firePlayed();
        } else {
            playing_ = false;
        }
    }
}

void ParticleEffect::appendTo(platform::ParticleBatch& out) const {
    out.sprite = sprite;
    out.additive = additive;
    out.particles.reserve(out.particles.size() + particles_.size());
    for (const Particle& p : particles_) {
        const float t = p.age / p.lifetime;
        Color c = startColor;
        if (useColorOverLifetime) {
            const Color k = colorOverLifetime.evaluate(t);
            c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
        }
        out.particles.push_back({p.position, p.size * (1.0f + (endSizeFactor - 1.0f) * t), p.rotation, c});
    }
}

} // namespace engine
