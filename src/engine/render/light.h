#pragma once
// Light: the scene's directional light, shining along its object's forward
// axis, plus the ambient light that fills the shaded sides. The first active
// light is used; without one, a soft light from above and behind the camera.
#include "engine/component.h"
#include "platform/draw_list.h"

namespace engine {

class Light : public Component {
public:
    RenderRole renderRole() const override { return RenderRole::Light; }
    platform::Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    platform::Color ambientColor{0.45f, 0.47f, 0.52f, 1.0f};
    /// Height of the ground that shadow blobs fall on.
    float groundHeight = 0.0f;
};

} // namespace engine
