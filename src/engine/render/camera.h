#pragma once
// Camera: looks along its object's forward axis (+Z), up along +Y, with a
// perspective (vertical field of view) or orthographic (half height) lens.
// The main camera is the first active one tagged "MainCamera", else the
// first active camera at all.
#include <glm/glm.hpp>

#include "engine/component.h"
#include "platform/draw_list.h"

namespace engine {

class Camera : public Component {
public:
    RenderRole renderRole() const override { return RenderRole::Camera; }
    float fieldOfView = 60.0f; ///< vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; ///< half the view's height in world units
    platform::Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// How far meshes are drawn (0: up to the far plane). Depth keeps the far plane's scale, so what is drawn
    /// looks the same whatever the draw distance.
    float drawDistance = 0.0f;
    /// Where a haze of the background colour starts: meshes fade into it from here to the draw distance (0: none).
    float hazeDistance = 0.0f;

    /// World to camera space (camera at the origin looking along +Z).
    glm::mat4 viewMatrix() const;
    /// Camera space to clip space for a screen of this width/height ratio.
    glm::mat4 projectionMatrix(float aspect) const { return projectionMatrix(aspect, farClipPlane); }
    /// The same lens with another far plane (the volume of what is drawn, up to the draw distance).
    glm::mat4 projectionMatrix(float aspect, float farPlane) const;
    /// The distance up to which meshes are drawn.
    float reach() const { return drawDistance > 0.0f && drawDistance < farClipPlane ? drawDistance : farClipPlane; }

    /// A world point on the screen in pixels (origin bottom left, y up); z is
    /// the distance in front of the camera (negative behind it).
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    /// A screen point (pixels, origin bottom left) at z world units in front of the camera.
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;

    static Camera* main();
};

} // namespace engine
