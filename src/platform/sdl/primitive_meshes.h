#pragma once
// Geometry of the primitive meshes, as plain triangles with outward normals,
// wound counter-clockwise seen from outside (sizes as the draw list describes
// them).
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/draw_list.h"

namespace platform::sdl {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

/// A primitive's vertices, each once, and its triangles as three indices each.
struct PrimitiveMesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

PrimitiveMesh buildPrimitive(MeshKind kind);

} // namespace platform::sdl
