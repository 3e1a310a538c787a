/*
 * Keeps particles as parallel float arrays and steps them with the frame time. A step first ages,
 * moves and drops the live particles; only then, while a cycle runs, does it advance the clock,
 * fire the bursts that are due and emit the rate's share, so new particles first move on the next
 * step. Bursts and rate both pass through emit(), which applies the cap and fills the arrays.
 * Drawing reads the arrays through appendTo() and changes nothing.
 */
#include "engine/render/particle_effect.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <numbers>

#include "engine/engine.h"

namespace engine {

namespace {
// The counter is shared by all effects. The multiplier is odd, so different counts give different
// seeds until the counter wraps.
std::uint32_t nextSeed() {
    static std::uint32_t counter = 0;
    return (++counter * 2654435761u) ^ 0x9E3779B9u;
}
} // namespace

float ParticleEffect::random01() {
    // A zero state would stay zero through every shift and xor below, so it is replaced by a new
    // seed first.
    if (rng_ == 0) rng_ = nextSeed();
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and 1.0 is
    // never returned.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEffect::onEnable() {
    rng_ = nextSeed();
    // An effect enabled again in the middle of a cycle goes on with it instead of restarting.
    if (playOnAwake && !playing_) play(false);
}

void ParticleEffect::update() { simulate(engine().time().deltaTime); }

void ParticleEffect::play(bool withChildren) {
    playing_ = true;
    stopped_ = false;
    cycleTime_ = 0.0f;
    emitCarry_ = 0.0f;
    // One counter per burst as the list stands now; a burst appended during the cycle has no
    // counter and waits for the next assign.
    burstFired_.assign(bursts.size(), 0);
    firePlayed(); // bursts at the very start show in the frame play() was called
    if (withChildren) {
        for (ParticleEffect* child : gameObject().getAllInChildren<ParticleEffect>(true)) {
            // Passing false keeps each child from walking its own subtree again.
            if (child != this) child->play(false);
        }
    }
}

void ParticleEffect::stop(bool withChildren, bool clearToo) {
    playing_ = false;
    // isPlaying() turns false at once after a stop, even with particles still flying. A cycle that
    // runs out by itself leaves this flag false, so isPlaying() holds until the last particle is
    // gone.
    stopped_ = true;
    if (clearToo) live_.clear();
    if (withChildren) {
        for (ParticleEffect* child : gameObject().getAllInChildren<ParticleEffect>(true)) {
            if (child != this) child->stop(false, clearToo);
        }
    }
}

void ParticleEffect::clear(bool withChildren) {
    live_.clear();
    if (withChildren) {
        for (ParticleEffect* child : gameObject().getAllInChildren<ParticleEffect>(true)) {
            if (child != this) child->clear(false);
        }
    }
}

void ParticleEffect::Live::resize(std::size_t n) {
    for (std::vector<float>* v : {&px, &py, &pz, &vx, &vy, &vz, &age, &lifetime, &size, &rotation, &spin}) v->resize(n);
}

void ParticleEffect::Live::set(std::size_t i, const Particle& p) {
    px[i] = p.position.x;
    py[i] = p.position.y;
    pz[i] = p.position.z;
    vx[i] = p.velocity.x;
    vy[i] = p.velocity.y;
    vz[i] = p.velocity.z;
    age[i] = p.age;
    lifetime[i] = p.lifetime;
    size[i] = p.size;
    rotation[i] = p.rotation;
    spin[i] = p.spin;
}

// Needs the exact number of entries with age >= lifetime, as simulate() counts them. For A, B, C
// with A and C expired: C moves into slot 0, is found expired there, B takes its place, and one
// particle remains.
void ParticleEffect::Live::dropExpired(std::size_t expired) {
    std::size_t end = age.size();
    // The oldest particles are mostly near the front: the walk stops at the last expired one.
    for (std::size_t i = 0; expired > 0 && i < end;) {
        if (age[i] < lifetime[i]) {
            ++i;
            continue;
        }
        // The last particle takes the place of the expired one, and is looked at there in turn.
        --expired;
        --end;
        px[i] = px[end];
        py[i] = py[end];
        pz[i] = pz[end];
        vx[i] = vx[end];
        vy[i] = vy[end];
        vz[i] = vz[end];
        age[i] = age[end];
        lifetime[i] = lifetime[end];
        size[i] = size[end];
        rotation[i] = rotation[end];
        spin[i] = spin[end];
    }
    for (std::vector<float>* v : {&px, &py, &pz, &vx, &vy, &vz, &age, &lifetime, &size, &rotation, &spin}) v->resize(end);
}

void ParticleEffect::Live::clear() {
    for (std::vector<float>* v : {&px, &py, &pz, &vx, &vy, &vz, &age, &lifetime, &size, &rotation, &spin}) v->clear();
}

std::vector<ParticleEffect::Particle> ParticleEffect::particles() const {
    std::vector<Particle> out(live_.age.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = {{live_.px[i], live_.py[i], live_.pz[i]}, {live_.vx[i], live_.vy[i], live_.vz[i]}, live_.age[i],
                  live_.lifetime[i], live_.size[i], live_.rotation[i], live_.spin[i]};
    }
    return out;
}

void ParticleEffect::emit(int count) {
    // Particles only show: where nothing draws, an effect keeps its cycle (bursts fired, emitting or not) bare.
    if (engine().drawsNothing()) return;
    // With 990 of 1000 alive, a request for 25 gives 10. If maxParticles was lowered below the
    // live count this goes negative, and the next line returns.
    count = std::min(count, maxParticles - particleCount());
    if (count <= 0) return;
    // The emitter's place and turn are the same for the whole burst: read them once.
    const glm::quat rot = transform().rotation();
    const glm::vec3 at = transform().position();
    const std::size_t first = live_.age.size();
    live_.resize(first + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) live_.set(first + static_cast<std::size_t>(i), spawnOne(rot, at));
}

ParticleEffect::Particle ParticleEffect::spawnOne(const glm::quat& rot, const glm::vec3& at) {
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    glm::vec3 dir;
    if (shape == EmitterShape::Cone) {
        const float maxAngle = glm::radians(std::clamp(coneAngle, 0.0f, 90.0f));
        // Drawing the cosine evenly, not the angle, spreads directions evenly over the cap instead
        // of crowding them at the axis. At 25 degrees the cosine runs from 1 down to about 0.906.
        const float cosA = 1.0f - random01() * (1.0f - std::cos(maxAngle));
        // Rounding can push the difference slightly below zero, where the root would be NaN.
        const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
        const float phi = random01() * kTwoPi;
        dir = {sinA * std::cos(phi), cosA, sinA * std::sin(phi)};
    } else {
        // An even draw along one axis with an even angle about it covers the whole sphere evenly.
        const float z = random01() * 2.0f - 1.0f;
        const float phi = random01() * kTwoPi;
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {r * std::cos(phi), z, r * std::sin(phi)};
        if (shape == EmitterShape::Hemisphere) dir.y = std::abs(dir.y);
    }
    const glm::vec3 worldDir = rot * dir;
    // The distance is drawn evenly, so starts lie denser near the centre than near the radius.
    const float offset = shape == EmitterShape::Point ? 0.0f : radius * random01();
    Particle p;
    p.position = at + worldDir * offset;
    p.velocity = worldDir * pick(startSpeed);
    p.age = 0.0f;
    // The floor keeps the division by lifetime in appendTo() away from zero.
    p.lifetime = std::max(0.01f, pick(startLifetime));
    p.size = pick(startSize);
    p.rotation = random01() * kTwoPi;
    // From -2 up to 2 radians a second, so particles turn either way.
    p.spin = (random01() - 0.5f) * 4.0f;
    return p;
}

void ParticleEffect::firePlayed() {
    for (std::size_t i = 0; i < bursts.size() && i < burstFired_.size(); ++i) {
        const ParticleBurst& b = bursts[i];
        // Shot k is due at time + k * interval, and the loop catches up after a long frame. With
        // time 0.2, interval 0.1 and 3 cycles, a clock of 0.35 has fired two shots, and the third
        // waits for 0.4. A cycles value below 1 counts as 1, and the small tolerance absorbs
        // rounding in the summed clock.
        while (burstFired_[i] < std::max(1, b.cycles) &&
               cycleTime_ + 1e-6f >= b.time + static_cast<float>(burstFired_[i]) * b.interval) {
            emit(b.count);
            ++burstFired_[i];
        }
    }
}

void ParticleEffect::simulate(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    // Every particle ages and flies, field by field; then those past their lifetime go, each
    // replaced by the last one (the order they have always been drawn in).
    if (const std::size_t n = live_.age.size(); n > 0) {
        const glm::vec3 fall = gravity * dt;
        float* const age = live_.age.data();
        const float* const lifetime = live_.lifetime.data();
        std::size_t expired = 0;
        for (std::size_t i = 0; i < n; ++i) {
            age[i] += dt;
            // Counting here lets a step in which nothing expires skip the removal walk.
            expired += age[i] >= lifetime[i] ? 1 : 0;
        }
        float* const vx = live_.vx.data();
        float* const vy = live_.vy.data();
        float* const vz = live_.vz.data();
        float* const px = live_.px.data();
        float* const py = live_.py.data();
        float* const pz = live_.pz.data();
        for (std::size_t i = 0; i < n; ++i) {
            // Velocity changes before position, so gravity already acts on this step's movement.
            vx[i] += fall.x;
            px[i] += vx[i] * dt;
        }
        for (std::size_t i = 0; i < n; ++i) {
            vy[i] += fall.y;
            py[i] += vy[i] * dt;
        }
        for (std::size_t i = 0; i < n; ++i) {
            vz[i] += fall.z;
            pz[i] += vz[i] * dt;
        }
        float* const rotation = live_.rotation.data();
        const float* const spin = live_.spin.data();
        for (std::size_t i = 0; i < n; ++i) rotation[i] += spin[i] * dt;
        if (expired > 0) live_.dropExpired(expired);
    }
    // Particles still alive have been moved above, so they fly on after emission ends.
    if (!playing_) return;
    cycleTime_ += dt;
    firePlayed();
    emitCarry_ += emissionRate * dt;
    // Only whole particles are emitted and the fraction is carried over. At 30 a second and steps
    // of 0.016 the carry goes 0.48, 0.96, 1.44: the third step emits one and keeps 0.44.
    const int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    emit(n);
    if (cycleTime_ >= duration) {
        // The duration test also keeps fmod from dividing by zero; a looping effect without a
        // duration ends like a single cycle.
        if (looping && duration > 0.0f) {
            // The overshoot is kept so loops don't drift: 1.03 with a duration of 1 goes on from
            // 0.03. Counters are reset before firing, or the new cycle's early bursts would count
            // as already fired.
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
    const std::size_t n = live_.age.size();
    out.particles.reserve(out.particles.size() + n);
    for (std::size_t i = 0; i < n; ++i) {
        // simulate() has removed everything at or past its lifetime, so this stays below 1.
        const float t = live_.age[i] / live_.lifetime[i];
        Color c = startColor;
        if (useColorOverLifetime) {
            const Color k = colorOverLifetime.evaluate(t);
            c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
        }
        // Size runs in a straight line to endSizeFactor: with a factor of 0, a particle a quarter
        // through its life is drawn at 0.75 of its start size.
        out.particles.push_back({{live_.px[i], live_.py[i], live_.pz[i]},
                                 live_.size[i] * (1.0f + (endSizeFactor - 1.0f) * t), live_.rotation[i], c});
    }
}

} // namespace engine
