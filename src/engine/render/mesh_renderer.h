#pragma once
// MeshRenderer: draws one primitive mesh (box, sphere, cylinder, capsule,
// plane, cone) with its object's transform, in a flat colour under the light.
// While active it is filed in the render system's mesh index, which hears of
// every change to its placement.
#include <cstdint>

#include "engine/component.h"
#include "platform/draw_list.h"

namespace engine {

using MeshKind = platform::MeshKind;

class MeshGroup;
class MeshIndex;

/// How one mesh looks: what a renderer or a part of a mesh group draws.
struct MeshLook {
    /// A part of a look that has a simpler far version: the near look's parts show while the look stands nearer
    /// than its switch, the far look's from there on (Always: a part of every distance).
    enum class Detail : std::uint8_t { Always, Near, Far };

    MeshKind mesh = MeshKind::Box;
    bool castShadows = true;
    bool unlit = false;
    Detail detail = Detail::Always;
    platform::Color color;
    /// Where a Near or Far part switches, as world units a pixel: the look's size over the pixels it spans on screen
    /// at the switch. The camera's depth of the switch is this times the pixels a unit spans at unit depth.
    float farFrom = 0.0f;
};

/// One mesh as the mesh index files it: its look, and the index's bookkeeping (a copy starts unfiled). It stands on
/// its renderer's transform or, as a part of a group, on the group's, placed by its own matrix.
class FiledMesh : public MeshLook {
public:
    FiledMesh() = default;
    explicit FiledMesh(const MeshLook& look) : MeshLook(look) {}
    FiledMesh(const FiledMesh& o) : MeshLook(o) {}
    FiledMesh& operator=(const FiledMesh& o) {
        static_cast<MeshLook&>(*this) = o;
        return *this;
    }

    /// Local to world when last filed.
    glm::mat4 world() const { return glm::mat4(world_); }

private:
    friend class MeshIndex;
    // First, beside the look's detail: what a glide that leaves the part behind reads.
    bool lagging_ = false;                ///< a group's part of a hidden version, left where it stood (never drawn so)
    std::uint8_t row_ = 0;                ///< the row of stretches of its length (or the list of the widest)
    MeshKind boundsKind_ = MeshKind::Box; ///< the kind the bounds were worked out for
    int queueSlot_ = -1;                  ///< its place in the queue of meshes to file again, while it is there
    MeshGroup* group_ = nullptr; ///< the group it is a part of (none: it is a MeshRenderer's)
    // Local to world when last filed, less its last row: a product of placements keeps that row at (0, 0, 0, 1).
    glm::mat4x3 world_{1.0f};
    glm::vec3 centre_{0.0f}; ///< bounding sphere, world units
    float radius_ = 0.0f;
    int cell_ = 0;                        ///< the stretch of z it is filed under, in its row
    std::uint32_t cellSlot_ = 0;
    std::uint64_t order_ = 0; ///< when it was filed: the draw order among meshes
};

class MeshRenderer : public Component, public TransformWatch, public FiledMesh {
public:
    RenderRole renderRole() const override { return RenderRole::Mesh; }
    MeshRenderer() = default;
    explicit MeshRenderer(MeshKind kind, platform::Color c = {}) {
        mesh = kind;
        color = c;
    }
    MeshRenderer(const MeshRenderer& o) : Component(o), TransformWatch(o), FiledMesh(o) {}
    ~MeshRenderer() override;

    void placementChanged() override;
    void placementGlided(const glm::mat4& world) override;

private:
    friend class MeshIndex;
    MeshIndex* index_ = nullptr; ///< where it is filed, while it is
};

} // namespace engine
