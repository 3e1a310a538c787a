/*
 * Records where an object has been as timed points and turns them into ribbon points; lateUpdate()
 * drops and adds points, while appendTo() only reads them.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/engine.h"

namespace engine {

void TrailRenderer::onEnable() { points_.clear(); }

void TrailRenderer::lateUpdate() {
    const double now = engine().time().time;
    while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
    if (!emitting) return;
    const glm::vec3 p = transform().position();
    if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance) points_.push_back({p, now});
}

void TrailRenderer::appendTo(std::vector<platform::TrailPoint>& out) const {
    const double now = engine().time().time;
    auto add = [&](const glm::vec3& p, double born) {
        // With time 0.5, a point born 0.1 seconds ago has age 0.2, so the default widths give
        // 0.16; a time of zero skips the division.
        const float age = time > 0.0f ? std::clamp(static_cast<float>((now - born) / time), 0.0f, 1.0f) : 1.0f;
        out.push_back({p, startWidth + (endWidth - startWidth) * age, lerp(startColor, endColor, age)});
    };
    for (const Point& p : points_) add(p.position, p.born);
    if (emitting) add(transform().position(), now);
}

} // namespace engine
