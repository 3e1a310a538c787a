#pragma once
// Geometry of the primitive meshes, as plain triangles with outward normals
// (sizes as the draw list describes them).
#include <glm/glm.hpp>
#include <vector>

#include "platform/draw_list.h"

namespace platform::sdl {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

/// Triangles (three vertices each) of one primitive.
std::vector<MeshVertex> buildPrimitive(MeshKind kind);

} // namespace platform::sdl
