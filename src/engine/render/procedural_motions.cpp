/*
 * Builds the closures an Animator runs to pose its parts by formula. The walk advances with frame
 * time and keeps its phase and swing between calls, while the clips work out their pose from a
 * progress value; hop also keeps a rest height in the animator's parameters. Groups of parts go
 * through BoundParts, single ones are looked up by path on each call. At progress 1 the clips
 * return to rest (spin if its turns are whole), so that final call matters.
 */
#include "engine/render/procedural_motions.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <numbers>

#include "engine/engine.h"

namespace engine::motions {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

GameObject* part(Animator& a, const std::string& path) { return a.part(path); }

/// The parts a motion moves every frame, numbered once for the animator it runs in (a copy of the motion
/// in a copy of the animator numbers them again), so a frame reaches them without a search by name.
class BoundParts {
public:
    explicit BoundParts(std::vector<std::string> paths) : paths_(std::move(paths)) {}

    template <typename F>
    void each(Animator& a, F&& f) {
        // A copied motion carries the old owner's address along with its slots, so the mismatch
        // makes it look them up again.
        if (owner_ != &a) {
            owner_ = &a;
            slots_.clear();
            for (const auto& p : paths_) slots_.push_back(a.slotOf(p));
        }
        for (int slot : slots_) {
            if (GameObject* o = a.part(slot)) f(*o);
        }
    }

private:
    std::vector<std::string> paths_;
    const Animator* owner_ = nullptr;
    std::vector<int> slots_;
};

// Replaces the local rotation outright, so parts are taken to rest unrotated.
void turnAll(Animator& a, BoundParts& parts, const glm::quat& q) {
    parts.each(a, [&](GameObject& o) { o.transform().setLocalRotation(q); });
}
} // namespace

Animator::Motion walkCycle(std::vector<std::string> left, std::vector<std::string> right, std::string speedParameter,
                           float swingDegrees, float cyclesPerUnit) {
    // The phase and the swing live in the motion, which each copy of the animator has its own copy of, so
    // each copy walks on its own.
    return [leftParts = BoundParts(std::move(left)), rightParts = BoundParts(std::move(right)),
            speedParameter = std::move(speedParameter), swingDegrees, cyclesPerUnit, phase = 0.0f,
            amount = 0.0f](Animator& a, float dt) mutable {
        const float speed = a.getFloat(speedParameter);
        // Phase counts cycles: speed 2 at 1.2 cycles a unit adds 0.0384 in a step of 0.016.
        phase += speed * cyclesPerUnit * dt;
        // Keeps the phase from 0 to 1, for negative speeds too (-0.1 becomes 0.9), so the sine
        // doesn't lose precision on a long walk.
        phase -= std::floor(phase);
        const float target = speed > 1e-4f ? 1.0f : 0.0f;
        // Closes 12.8% of the gap in a step of 0.016. The cap makes steps of 0.125 or longer land
        // on the target instead of overshooting it.
        amount += (target - amount) * std::min(1.0f, dt * 8.0f);
        const float angle = glm::radians(swingDegrees) * amount * std::sin(phase * kTwoPi);
        turnAll(a, leftParts, glm::angleAxis(angle, glm::vec3(1, 0, 0)));
        turnAll(a, rightParts, glm::angleAxis(-angle, glm::vec3(1, 0, 0)));
    };
}

Animator::Clip hop(std::string path, float height) {
    return [=](Animator& a, float progress) {
        GameObject* o = part(a, path);
        if (!o) return;
        // The base height lives in the animator's parameters under the part's path, so all hops of
        // one part share it.
        const std::string key = "_hopBase:" + path;
        if (!a.getBool(key + "?")) { // the first call of this hop remembers where the part rests
            a.setBool(key + "?", true);
            a.setFloat(key, o->transform().localPosition().y);
        }
        // Position is read afresh so that only the height is changed.
        glm::vec3 p = o->transform().localPosition();
        // The parabola is 0 at both ends and reaches the full height halfway; with height 0.5,
        // progress 0.25 lifts the part by 0.375.
        p.y = a.getFloat(key) + 4.0f * height * progress * (1.0f - progress);
        o->transform().setLocalPosition(p);
        // Lets the next hop read the rest height anew. A hop cut short leaves the flag set, so the
        // next one still starts from the true base, not from mid-air.
        if (progress >= 1.0f) a.setBool(key + "?", false);
    };
}

Animator::Clip spin(std::string path, float turns) {
    return [=](Animator& a, float progress) {
        if (GameObject* o = part(a, path)) {
            // Eases in and out: progress 0.25 has made only about 0.156 of the turn.
            const float t = progress * progress * (3.0f - 2.0f * progress);
            o->transform().setLocalRotation(glm::angleAxis(t * turns * kTwoPi, glm::vec3(0, 1, 0)));
        }
    };
}

Animator::Clip shake(std::string path, float degrees) {
    return [=](Animator& a, float progress) {
        if (GameObject* o = part(a, path)) {
            // Four full sways whose reach shrinks steadily to zero at the end.
            const float angle = glm::radians(degrees) * (1.0f - progress) * std::sin(progress * kTwoPi * 4.0f);
            o->transform().setLocalRotation(glm::angleAxis(angle, glm::vec3(0, 0, 1)));
        }
    };
}

Animator::Clip celebrate(std::vector<std::string> left, std::vector<std::string> right) {
    return [leftArms = BoundParts(std::move(left)), rightArms = BoundParts(std::move(right))](Animator& a,
                                                                                            float p) mutable {
        constexpr float pi = std::numbers::pi_v<float>;
        const bool done = p >= 1.0f;
        // The sine's absolute value gives two hops, peaking at 0.25 and 0.75. The whole local
        // position is written, so the object is taken to rest at its parent's origin.
        a.transform().setLocalPosition({0, done ? 0.0f : 0.45f * std::abs(std::sin(2.0f * pi * p)), 0});
        const float turn = done ? 0.0f : p * p * (3.0f - 2.0f * p) * 2.0f * pi;
        a.transform().setLocalRotation(glm::angleAxis(turn, glm::vec3(0, 1, 0)));
        // The capped sine has the arms fully up from about 0.08 to 0.92 of the clip, with a quick
        // raise and drop at the ends.
        const float raise = done ? 0.0f : glm::radians(150.0f) * std::min(1.0f, 4.0f * std::sin(pi * p));
        turnAll(a, leftArms, glm::angleAxis(-raise, glm::vec3(0, 0, 1)));
        turnAll(a, rightArms, glm::angleAxis(raise, glm::vec3(0, 0, 1)));
    };
}

Animator::Clip stumble() {
    return [](Animator& a, float p) {
        constexpr float pi = std::numbers::pi_v<float>;
        // The falling factor puts the deepest lean before the middle; halfway the pitch is 24
        // degrees.
        const float pitch = p >= 1.0f ? 0.0f : glm::radians(32.0f) * std::sin(pi * p) * (1.0f - 0.5f * p);
        const float roll = p >= 1.0f ? 0.0f : glm::radians(10.0f) * std::sin(6.0f * pi * p) * (1.0f - p);
        // The roll is applied first, then the pitch tips the rolled object forward.
        a.transform().setLocalRotation(glm::angleAxis(pitch, glm::vec3(1, 0, 0)) *
                                       glm::angleAxis(roll, glm::vec3(0, 0, 1)));
        a.transform().setLocalPosition({0, p >= 1.0f ? 0.0f : -0.12f * std::sin(pi * p), 0});
    };
}

Animator::Clip grab(std::vector<std::string> arms) {
    return [arms = BoundParts(std::move(arms))](Animator& a, float p) mutable {
        // Reaches 85 degrees halfway; the end is set to exactly zero because the float sine of pi
        // is not.
        const float reach = p >= 1.0f ? 0.0f : glm::radians(85.0f) * std::sin(std::numbers::pi_v<float> * p);
        turnAll(a, arms, glm::angleAxis(-reach, glm::vec3(1, 0, 0)));
    };
}

} // namespace engine::motions
