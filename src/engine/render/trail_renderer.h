#pragma once
// TrailRenderer: a ribbon left behind by its object. A point is recorded when
// the object has moved minVertexDistance since the last one; a point lives
// `time` seconds of game time, its width and colour going from the start
// values (newest) to the end values (oldest).
#include <deque>
#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/render/gradient.h"

namespace engine {

class TrailRenderer : public Component {
public:
    RenderRole renderRole() const override { return RenderRole::Trail; }
    float time = 0.5f; ///< seconds a point lives
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.05f;
    bool emitting = true;

    struct Point {
        glm::vec3 position;
        double born;
    };

    void onEnable() override;
    void lateUpdate() override;
    /// Forgets every recorded point.
    void clear() { points_.clear(); }
    /// Oldest first.
    const std::deque<Point>& points() const { return points_; }

    /// The ribbon as the renderer wants it: every live point, then the object's position.
    void appendTo(std::vector<platform::TrailPoint>& out) const;

private:
    std::deque<Point> points_;
};

} // namespace engine
