#pragma once
// MeshRenderer: draws one primitive mesh (box, sphere, cylinder, capsule,
// plane, cone) with its object's transform, in a flat colour under the light.
#include "engine/component.h"
#include "platform/draw_list.h"

namespace engine {

using MeshKind = platform::MeshKind;

class MeshRenderer : public Component {
public:
    RenderRole renderRole() const override { return RenderRole::Mesh; }
    MeshRenderer() = default;
    explicit MeshRenderer(MeshKind kind, platform::Color c = {}) : mesh(kind), color(c) {}

    MeshKind mesh = MeshKind::Box;
    platform::Color color;
    bool castShadows = true;
    bool unlit = false;
};

} // namespace engine
