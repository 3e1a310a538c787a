#pragma once
// What a camera can see: the six planes of its view volume, and the bounding
// spheres of the primitive meshes to test against them. A sphere that lies
// wholly outside one plane cannot show on screen.
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/draw_list.h"

namespace platform {

class ViewVolume {
public:
    /// The volume of a camera's projection times view (any GL clip space, -w..w on every axis).
    explicit ViewVolume(const glm::mat4& viewProj);
    /// False only when no part of the sphere can be seen.
    bool sees(const glm::vec3& centre, float radius) const;
    /// Where an axis-aligned box lies: wholly outside one plane (no sphere within it is seen), within every
    /// plane (every sphere within it is), or across. Near a plane it answers across.
    enum class Side : std::uint8_t { Outside, Across, Inside };
    Side sideOf(const glm::vec3& lo, const glm::vec3& hi) const;

private:
    glm::vec4 planes_[6];
};

/// The bounding sphere of a mesh as drawn: centre and radius in world units.
struct Bounds {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
};
Bounds boundsOf(const MeshDraw& mesh);

} // namespace platform
