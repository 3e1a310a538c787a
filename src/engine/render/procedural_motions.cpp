#include "engine/render/procedural_motions.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <numbers>

#include "engine/engine.h"

namespace engine::motions {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

GameObject* part(Animator& a, const std::string& path) { return a.part(path); }
} // namespace

Animator::Motion walkCycle(std::vector<std::string> left, std::vector<std::string> right, std::string speedParameter,
                           float swingDegrees, float cyclesPerUnit) {
    return [=](Animator& a, float dt) {
        const float speed = a.getFloat(speedParameter);
        // The phase and the swing live in the animator, so each copy walks on its own.
        float phase = a.getFloat("_walkPhase") + speed * cyclesPerUnit * dt;
        phase -= std::floor(phase);
        float amount = a.getFloat("_walkAmount");
        const float target = speed > 1e-4f ? 1.0f : 0.0f;
        amount += (target - amount) * std::min(1.0f, dt * 8.0f);
        a.setFloat("_walkPhase", phase);
        a.setFloat("_walkAmount", amount);
        const float angle = glm::radians(swingDegrees) * amount * std::sin(phase * kTwoPi);
        for (const auto& p : left) {
            if (GameObject* o = part(a, p)) o->transform().setLocalRotation(glm::angleAxis(angle, glm::vec3(1, 0, 0)));
        }
        for (const auto& p : right) {
            if (GameObject* o = part(a, p)) o->transform().setLocalRotation(glm::angleAxis(-angle, glm::vec3(1, 0, 0)));
        }
    };
}

Animator::Clip hop(std::string path, float height) {
    return [=](Animator& a, float progress) {
        GameObject* o = part(a, path);
        if (!o) return;
        const std::string key = "_hopBase:" + path;
        if (!a.getBool(key + "?")) { // the first call of this hop remembers where the part rests
            a.setBool(key + "?", true);
            a.setFloat(key, o->transform().localPosition().y);
        }
        glm::vec3 p = o->transform().localPosition();
        p.y = a.getFloat(key) + 4.0f * height * progress * (1.0f - progress);
        o->transform().setLocalPosition(p);
        if (progress >= 1.0f) a.setBool(key + "?", false);
    };
}

Animator::Clip spin(std::string path, float turns) {
    return [=](Animator& a, float progress) {
        if (GameObject* o = part(a, path)) {
            const float t = progress * progress * (3.0f - 2.0f * progress);
            o->transform().setLocalRotation(glm::angleAxis(t * turns * kTwoPi, glm::vec3(0, 1, 0)));
        }
    };
}

Animator::Clip shake(std::string path, float degrees) {
    return [=](Animator& a, float progress) {
        if (GameObject* o = part(a, path)) {
            const float angle = glm::radians(degrees) * (1.0f - progress) * std::sin(progress * kTwoPi * 4.0f);
            o->transform().setLocalRotation(glm::angleAxis(angle, glm::vec3(0, 0, 1)));
        }
    };
}

} // namespace engine::motions
