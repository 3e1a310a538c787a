#include "platform/sdl/primitive_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace platform::sdl {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

/// Segments around (slices) and from pole to pole (stacks, even) of each level of detail, and the smallest
/// radius on screen, in pixels, it is drawn at. A polygon of n sides strays r (1 - cos(pi / n)) from its circle,
/// so each level keeps its outline within half a pixel up to the radius where the level above takes over
/// (the last: any radius).
struct Detail {
    int slices, stacks;
    float fromPixels;
};
constexpr Detail kDetails[kMeshDetails] = {{24, 16, 26.0f}, {16, 10, 14.7f}, {12, 8, 10.2f}, {10, 6, 6.6f},
                                           {8, 4, 3.7f},    {6, 4, 1.7f},    {4, 2, 0.0f}};

void quad(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    out.insert(out.end(), {{a, n}, {b, n}, {c, n}, {a, n}, {c, n}, {d, n}});
}

void box(std::vector<MeshVertex>& out) {
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float s : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f), u(0.0f), v(0.0f);
            n[axis] = s;
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            const glm::vec3 c = n * h;
            quad(out, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
}

glm::vec3 onSphere(float theta, float phi) { // theta around Y, phi from the top
    return {std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
}

// A sphere of radius r whose upper half sits at +lift and lower half at -lift
// (lift 0: a sphere; lift > 0: the ends of a capsule).
void roundBody(std::vector<MeshVertex>& out, float r, float lift, Detail d) {
    const int stacks = d.stacks, slices = d.slices;
    for (int i = 0; i < stacks; ++i) {
        const float p0 = kPi * static_cast<float>(i) / stacks, p1 = kPi * static_cast<float>(i + 1) / stacks;
        const float y0 = (i < stacks / 2) ? lift : -lift;
        const float y1 = (i + 1 <= stacks / 2) ? lift : -lift;
        for (int j = 0; j < slices; ++j) {
            const float t0 = 2 * kPi * static_cast<float>(j) / slices, t1 = 2 * kPi * static_cast<float>(j + 1) / slices;
            const glm::vec3 n00 = onSphere(t0, p0), n01 = onSphere(t1, p0), n10 = onSphere(t0, p1), n11 = onSphere(t1, p1);
            auto at = [&](glm::vec3 n, float y) { return MeshVertex{n * r + glm::vec3(0, y, 0), n}; };
            out.insert(out.end(), {at(n00, y0), at(n10, y1), at(n11, y1), at(n00, y0), at(n11, y1), at(n01, y0)});
        }
    }
    if (lift > 0.0f) { // the straight middle of a capsule
        for (int j = 0; j < slices; ++j) {
            const float t0 = 2 * kPi * static_cast<float>(j) / slices, t1 = 2 * kPi * static_cast<float>(j + 1) / slices;
            const glm::vec3 n0(std::cos(t0), 0, std::sin(t0)), n1(std::cos(t1), 0, std::sin(t1));
            out.insert(out.end(), {{n0 * r + glm::vec3(0, lift, 0), n0}, {n0 * r - glm::vec3(0, lift, 0), n0},
                                   {n1 * r - glm::vec3(0, lift, 0), n1}, {n0 * r + glm::vec3(0, lift, 0), n0},
                                   {n1 * r - glm::vec3(0, lift, 0), n1}, {n1 * r + glm::vec3(0, lift, 0), n1}});
        }
    }
}

// A cylinder (top radius rTop) or a cone (rTop 0) from y0 to y1, with caps.
void lathe(std::vector<MeshVertex>& out, float rBottom, float rTop, float y0, float y1, Detail d, bool bottomCap = true) {
    const int slices = d.slices;
    const float slope = (rBottom - rTop) / (y1 - y0);
    for (int j = 0; j < slices; ++j) {
        const float t0 = 2 * kPi * static_cast<float>(j) / slices, t1 = 2 * kPi * static_cast<float>(j + 1) / slices;
        const glm::vec3 d0(std::cos(t0), 0, std::sin(t0)), d1(std::cos(t1), 0, std::sin(t1));
        const glm::vec3 n0 = glm::normalize(d0 + glm::vec3(0, slope, 0)), n1 = glm::normalize(d1 + glm::vec3(0, slope, 0));
        const glm::vec3 b0 = d0 * rBottom + glm::vec3(0, y0, 0), b1 = d1 * rBottom + glm::vec3(0, y0, 0);
        const glm::vec3 a0 = d0 * rTop + glm::vec3(0, y1, 0), a1 = d1 * rTop + glm::vec3(0, y1, 0);
        out.insert(out.end(), {{a0, n0}, {b0, n0}, {b1, n1}, {a0, n0}, {b1, n1}, {a1, n1}});
    }
    // The caps: fans from their first corner, two triangles fewer each than fans from the centre, with the same
    // outline (the ends of a far coin or cone are most of its triangles).
    const auto rim = [&](float r, float y, int j) {
        const float t = 2 * kPi * static_cast<float>(j % slices) / slices;
        return glm::vec3(std::cos(t) * r, y, std::sin(t) * r);
    };
    const glm::vec3 down(0, -1, 0), up(0, 1, 0);
    for (int j = 1; j + 1 < slices; ++j) {
        if (bottomCap) out.insert(out.end(), {{rim(rBottom, y0, 0), down}, {rim(rBottom, y0, j + 1), down}, {rim(rBottom, y0, j), down}});
        if (rTop > 0.0f) out.insert(out.end(), {{rim(rTop, y1, 0), up}, {rim(rTop, y1, j), up}, {rim(rTop, y1, j + 1), up}});
    }
}

// Turns every triangle to wind counter-clockwise seen from the side its normals face, as GL takes front faces,
// and drops the slivers of zero area (at the poles and the cone's tip), which would only cost the rasteriser.
void faceOutward(std::vector<MeshVertex>& tris) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        MeshVertex a = tris[i], b = tris[i + 1], c = tris[i + 2];
        const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(n, n) < 1e-12f) continue;
        if (glm::dot(n, a.normal + b.normal + c.normal) < 0.0f) std::swap(b, c);
        tris[kept++] = a;
        tris[kept++] = b;
        tris[kept++] = c;
    }
    tris.resize(kept);
}

// One vertex for each distinct position and normal, so a GL shades each once however many triangles share it.
PrimitiveMesh weld(const std::vector<MeshVertex>& tris) {
    PrimitiveMesh mesh;
    std::map<std::array<float, 6>, std::uint16_t> seen;
    mesh.indices.reserve(tris.size());
    for (const MeshVertex& v : tris) {
        const std::array<float, 6> key{v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z};
        auto [it, added] = seen.try_emplace(key, static_cast<std::uint16_t>(mesh.vertices.size()));
        if (added) mesh.vertices.push_back(v);
        mesh.indices.push_back(it->second);
    }
    return mesh;
}

} // namespace

PrimitiveMesh buildPrimitive(MeshKind kind, int detail) {
    const Detail d = kDetails[std::clamp(detail, 0, kMeshDetails - 1)];
    std::vector<MeshVertex> out;
    switch (kind) {
    case MeshKind::Box: box(out); break;
    case MeshKind::Sphere: roundBody(out, 0.5f, 0.0f, d); break;
    case MeshKind::Cylinder: lathe(out, 0.5f, 0.5f, -1.0f, 1.0f, d); break;
    case MeshKind::Capsule: roundBody(out, 0.5f, 0.5f, d); break;
    case MeshKind::Plane:
        quad(out, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
        break;
    case MeshKind::Cone: lathe(out, 0.5f, 0.0f, -0.5f, 0.5f, d); break;
    }
    faceOutward(out);
    return weld(out);
}

PrimitiveMesh buildTopFace(MeshKind kind, int detail) {
    const Detail d = kDetails[std::clamp(detail, 0, kMeshDetails - 1)];
    std::vector<MeshVertex> out;
    const glm::vec3 up(0, 1, 0);
    if (kind == MeshKind::Cylinder) {
        const auto rim = [&](int j) {
            const float t = 2 * kPi * static_cast<float>(j) / d.slices;
            return glm::vec3(std::cos(t) * 0.5f, 1.0f, std::sin(t) * 0.5f);
        };
        for (int j = 1; j + 1 < d.slices; ++j) out.insert(out.end(), {{rim(0), up}, {rim(j), up}, {rim(j + 1), up}});
    } else {
        quad(out, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, up);
    }
    faceOutward(out);
    return weld(out);
}

PrimitiveMesh buildOpenCylinder(int detail) {
    std::vector<MeshVertex> out;
    lathe(out, 0.5f, 0.5f, -1.0f, 1.0f, kDetails[std::clamp(detail, 0, kMeshDetails - 1)], false);
    faceOutward(out);
    return weld(out);
}

PrimitiveMesh buildBoxFront() {
    std::vector<MeshVertex> all, out;
    box(all);
    // box() lays the faces out by axis, the -1 side first: keep the +1 sides.
    for (std::size_t i = 0; i < all.size(); i += 6) {
        const glm::vec3 n = all[i].normal;
        if (n.x + n.y + n.z > 0.0f) out.insert(out.end(), all.begin() + static_cast<std::ptrdiff_t>(i), all.begin() + static_cast<std::ptrdiff_t>(i + 6));
    }
    faceOutward(out);
    return weld(out);
}

int meshDetailFor(float radiusPixels) {
    int level = 0;
    while (level + 1 < kMeshDetails && radiusPixels < kDetails[level].fromPixels) ++level;
    return level;
}

} // namespace platform::sdl
