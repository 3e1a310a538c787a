#include "platform/view_volume.h"

#include <algorithm>
#include <cmath>

namespace platform {

ViewVolume::ViewVolume(const glm::mat4& m) {
    // Rows of the matrix; each plane is a sum or difference of the last row and another (Gribb and Hartmann).
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const glm::vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(glm::vec3(p[i]));
        planes_[i] = len > 0.0f ? p[i] / len : glm::vec4(0, 0, 0, 1);
    }
}

bool ViewVolume::sees(const glm::vec3& c, float radius) const {
    for (const glm::vec4& p : planes_) {
        if (glm::dot(glm::vec3(p), c) + p.w < -radius) return false;
    }
    return true;
}

ViewVolume::Side ViewVolume::sideOf(const glm::vec3& lo, const glm::vec3& hi) const {
    const glm::vec3 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    bool inside = true;
    for (const glm::vec4& p : planes_) {
        const float d = glm::dot(glm::vec3(p), centre) + p.w;
        const float r = glm::dot(glm::abs(glm::vec3(p)), half);
        const float slack = 1e-4f * (1.0f + std::abs(d) + r); // rounding never turns an answer over
        if (d + r < -slack) return Side::Outside;
        if (!(d - r >= slack)) inside = false; // so too for a box that is not a number
    }
    return inside ? Side::Inside : Side::Across;
}

Bounds boundsOf(const MeshDraw& mesh) {
    // Radii about the origin at unit size (see MeshKind), a little over so rounding never cuts an edge off.
    float r = 0.0f;
    switch (mesh.kind) {
    case MeshKind::Box: r = 0.8661f; break;
    case MeshKind::Sphere: r = 0.5001f; break;
    case MeshKind::Cylinder:
    case MeshKind::Capsule: r = 1.1181f; break;
    case MeshKind::Plane: r = 7.0711f; break;
    case MeshKind::Cone: r = 1.0001f; break;
    }
    const glm::mat4& t = mesh.transform;
    const float scale = std::max({glm::length(glm::vec3(t[0])), glm::length(glm::vec3(t[1])), glm::length(glm::vec3(t[2]))});
    return {glm::vec3(t[3]), r * scale};
}

} // namespace platform
