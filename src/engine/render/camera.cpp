/*
 * Builds the view and projection matrices from the object's transform and the lens fields, and
 * uses them to turn points between world and screen. worldToScreenPoint() goes through both
 * matrices, while screenToWorldPoint() undoes the lens by hand, so a change to the projection has
 * to be made in both places.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"

namespace engine {

namespace {
// A screen without height counts as square, which avoids a division by zero.
float aspectOf(const Engine& e) {
    const Input& in = const_cast<Engine&>(e).input();
    return in.screenHeight() > 0 ? static_cast<float>(in.screenWidth()) / static_cast<float>(in.screenHeight()) : 1.0f;
}
} // namespace

glm::mat4 Camera::viewMatrix() const {
    // The object's scale is left out, so scaling it does not stretch the view.
    const glm::mat4 placement = glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(placement);
}

glm::mat4 Camera::projectionMatrix(float aspect, float farAt) const {
    // A perspective matrix needs a near plane above 0 and a far plane beyond it: near 0.3 with far
    // 0 gives a far plane at 0.301.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farAt, nearPlane + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearPlane, farPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const Input& in = engine().input();
    const glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix(aspectOf(engine())) * view;
    // With a perspective lens w is the depth, so it nears 0 beside the camera and is negative
    // behind it, where x and y come out mirrored: check the sign of z before using them.
    const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    const glm::vec2 ndc(clip.x / w, clip.y / w);
    return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(in.screenWidth()), (ndc.y * 0.5f + 0.5f) * static_cast<float>(in.screenHeight()),
            view.z};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    const Input& in = engine().input();
    const float aspect = aspectOf(engine());
    const glm::vec2 ndc(screen.x / static_cast<float>(std::max(1, in.screenWidth())) * 2.0f - 1.0f,
                        screen.y / static_cast<float>(std::max(1, in.screenHeight())) * 2.0f - 1.0f);
    glm::vec3 local;
    if (orthographic) {
        local = {ndc.x * orthographicSize * aspect, ndc.y * orthographicSize, screen.z};
    } else {
        // Half the view's height at depth 1: a 60 degree lens gives about 0.577, so the top edge
        // at z = 10 is about 5.77 up.
        const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        local = {ndc.x * t * aspect * screen.z, ndc.y * t * screen.z, screen.z};
    }
    return glm::vec3(glm::inverse(viewMatrix()) * glm::vec4(local, 1.0f));
}

Camera* Camera::main() {
    Engine* e = Engine::currentOrNull();
    if (!e) return nullptr;
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    e->forEachActive([&](GameObject& o) {
        if (tagged) return;
        Camera* c = o.get<Camera>();
        if (!c || !c->isActiveAndEnabled()) return;
        if (o.compareTag("MainCamera")) tagged = c;
        if (!first) first = c;
    });
    return tagged ? tagged : first;
}

} // namespace engine
