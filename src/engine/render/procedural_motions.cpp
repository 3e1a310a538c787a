#include "engine/render/procedural_motions.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <numbers>

#include "engine/engine.h"

namespace engine::motions {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

GameObject* part(Animator& a, const std::string& path) { return a.part(path); }

void turnAll(Animator& a, const std::vector<std::string>& parts, const glm::quat& q) {
    for (const auto& p : parts) {
        if (GameObject* o = part(a, p)) o->transform().setLocalRotation(q);
    }
}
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

Animator::Clip celebrate(std::vector<std::string> leftArms, std::vector<std::string> rightArms) {
    return [=](Animator& a, float p) {
        constexpr float pi = std::numbers::pi_v<float>;
        const bool done = p >= 1.0f;
        a.transform().setLocalPosition({0, done ? 0.0f : 0.45f * std::abs(std::sin(2.0f * pi * p)), 0});
        const float turn = done ? 0.0f : p * p * (3.0f - 2.0f * p) * 2.0f * pi;
        a.transform().setLocalRotation(glm::angleAxis(turn, glm::vec3(0, 1, 0)));
        const float raise = done ? 0.0f : glm::radians(150.0f) * std::min(1.0f, 4.0f * std::sin(pi * p));
        turnAll(a, leftArms, glm::angleAxis(-raise, glm::vec3(0, 0, 1)));
        turnAll(a, rightArms, glm::angleAxis(raise, glm::vec3(0, 0, 1)));
    };
}

Animator::Clip stumble() {
    return [](Animator& a, float p) {
        constexpr float pi = std::numbers::pi_v<float>;
        const float pitch = p >= 1.0f ? 0.0f : glm::radians(32.0f) * std::sin(pi * p) * (1.0f - 0.5f * p);
        const float roll = p >= 1.0f ? 0.0f : glm::radians(10.0f) * std::sin(6.0f * pi * p) * (1.0f - p);
        a.transform().setLocalRotation(glm::angleAxis(pitch, glm::vec3(1, 0, 0)) *
                                       glm::angleAxis(roll, glm::vec3(0, 0, 1)));
        a.transform().setLocalPosition({0, p >= 1.0f ? 0.0f : -0.12f * std::sin(pi * p), 0});
    };
}

Animator::Clip grab(std::vector<std::string> arms) {
    return [arms = std::move(arms)](Animator& a, float p) {
        const float reach = p >= 1.0f ? 0.0f : glm::radians(85.0f) * std::sin(std::numbers::pi_v<float> * p);
        turnAll(a, arms, glm::angleAxis(-reach, glm::vec3(1, 0, 0)));
    };
}

} // namespace engine::motions
