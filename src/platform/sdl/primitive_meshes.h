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

/// Levels of detail of the round primitives: 0 is the full one, each further level has fewer segments for a mesh
/// drawn small (the box and the plane are the same at every level).
inline constexpr int kMeshDetails = 7;

PrimitiveMesh buildPrimitive(MeshKind kind, int detail = 0);

/// The top face alone (+Y) of a box, or of a cylinder with that level's sides: what shows of one so flat on
/// screen that its sides are under half a pixel, drawn turned or mirrored onto the face toward the camera.
PrimitiveMesh buildTopFace(MeshKind kind, int detail = 0);

/// The three faces of a box toward +X, +Y and +Z: all that can show of a box seen from that side on each axis
/// (drawn mirrored for the others), so the three turned away cost nothing.
PrimitiveMesh buildBoxFront();

/// A cylinder without its bottom cap: all that can show of one seen from above its bottom (drawn mirrored for
/// one seen from below its top).
PrimitiveMesh buildOpenCylinder(int detail = 0);

/// The level of detail for a mesh whose bounding sphere is radiusPixels across on screen (its radius, in
/// pixels): each level keeps the outline within half a pixel of the full mesh's.
int meshDetailFor(float radiusPixels);

} // namespace platform::sdl
