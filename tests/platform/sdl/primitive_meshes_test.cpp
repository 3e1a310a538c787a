// The primitive meshes at every level of detail: closed shells wound outward, each level lighter than the one
// above, and the level picked for a size on screen keeps the outline within half a pixel of the round shape.
#include "platform/sdl/primitive_meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <utility>

namespace {

using platform::MeshKind;
using platform::sdl::buildPrimitive;
using platform::sdl::kMeshDetails;
using platform::sdl::meshDetailFor;
using platform::sdl::PrimitiveMesh;

using Point = std::tuple<long, long, long>;

/// A corner's position to a millionth (the seam and the poles of a sphere are reached twice, by sines and cosines
/// that differ in the last bit).
Point at(const PrimitiveMesh& m, std::uint16_t i) {
    const glm::vec3& p = m.vertices[i].position;
    return {std::lround(p.x * 1e6f), std::lround(p.y * 1e6f), std::lround(p.z * 1e6f)};
}

/// Every edge, by the positions of its ends, taken the way its triangle winds it.
std::map<std::pair<Point, Point>, int> windings(const PrimitiveMesh& m) {
    std::map<std::pair<Point, Point>, int> edges;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) ++edges[{at(m, m.indices[t + k]), at(m, m.indices[t + (k + 1) % 3])}];
    }
    return edges;
}

/// The enclosed volume (positive when the faces wind counter-clockwise seen from outside).
double volume(const PrimitiveMesh& m) {
    double v = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                        c = m.vertices[m.indices[t + 2]].position;
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

/// Corners around the rim of a cylinder's bottom (y = -1): its number of slices.
int slicesOf(const PrimitiveMesh& cylinder) {
    std::set<Point> rim;
    for (std::size_t i = 0; i < cylinder.vertices.size(); ++i) {
        if (cylinder.vertices[i].position.y < -0.99f) rim.insert(at(cylinder, static_cast<std::uint16_t>(i)));
    }
    return static_cast<int>(rim.size());
}

TEST(PrimitiveMeshes, EveryLevelIsAClosedShellWoundOutwardAndLighterThanTheOneAbove) {
    constexpr double pi = std::numbers::pi;
    const struct {
        MeshKind kind;
        const char* name;
        double volume;
    } shapes[] = {
        {MeshKind::Sphere, "sphere", pi / 6},
        {MeshKind::Cylinder, "cylinder", pi * 0.25 * 2},
        {MeshKind::Capsule, "capsule", pi / 6 + pi * 0.25},
        {MeshKind::Cone, "cone", pi * 0.25 / 3},
    };
    for (const auto& s : shapes) {
        std::size_t above = SIZE_MAX;
        for (int level = 0; level < kMeshDetails; ++level) {
            SCOPED_TRACE(std::string(s.name) + " at level " + std::to_string(level));
            const PrimitiveMesh mesh = buildPrimitive(s.kind, level);
            ASSERT_EQ(mesh.indices.size() % 3, 0u);
            // Closed: each edge one way exactly once, and the other way once, by the neighbouring triangle.
            const auto edges = windings(mesh);
            for (const auto& [edge, count] : edges) {
                EXPECT_EQ(count, 1);
                const auto back = edges.find({edge.second, edge.first});
                EXPECT_TRUE(back != edges.end() && back->second == 1) << "an open or doubled edge";
            }
            // Wound outward, and no fuller than the round shape nor far short of it (a square cylinder holds 2/pi).
            const double v = volume(mesh);
            EXPECT_GT(v, 0.3 * s.volume);
            EXPECT_LE(v, s.volume * 1.0001);
            EXPECT_LT(mesh.indices.size(), above) << "a level no lighter than the one above it";
            above = mesh.indices.size();
        }
    }
}

TEST(PrimitiveMeshes, TheLevelForASizeKeepsTheOutlineWithinHalfAPixel) {
    std::vector<int> slices;
    for (int level = 0; level < kMeshDetails; ++level) slices.push_back(slicesOf(buildPrimitive(MeshKind::Cylinder, level)));
    // Up to the radius where even the full mesh strays half a pixel (58 pixels for 24 sides).
    int last = 0;
    for (float r = 0.5f; r < 58.0f; r += 0.25f) {
        const int level = meshDetailFor(r);
        ASSERT_GE(level, 0);
        ASSERT_LT(level, kMeshDetails);
        const double n = slices[static_cast<std::size_t>(level)];
        EXPECT_LE(r * (1.0 - std::cos(std::numbers::pi / n)), 0.5 + 1e-3) << "radius " << r << " drawn with " << n << " sides";
        if (r > 0.5f) {
            EXPECT_LE(level, last) << "a larger mesh drawn coarser, at radius " << r;
        }
        last = level;
    }
    EXPECT_EQ(meshDetailFor(0.5f), kMeshDetails - 1) << "the smallest drawn with the fewest sides";
}

} // namespace
