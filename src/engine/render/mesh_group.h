#pragma once
// MeshGroup: several meshes that stand still on one object, each with its own
// placement on it, drawn as if each were a child object with a MeshRenderer.
// A look's unnamed parts (a pickpocket's body, a patch's ground) need no
// object each: a track of thousands of them costs an object, a transform and
// a component less per mesh. Each part is filed in the mesh index, culled and
// picked for its distance on its own; a change to the object's placement files
// them all again (a glide, on the walk that tells of it, less the parts of a
// version out of sight, which the draw works out once they may show), and each part's world
// matrix is the object's times its own placement, to the last bit what a child
// object's transform would compose.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/mesh_renderer.h"

namespace engine {

class MeshGroup : public Component, public TransformWatch {
public:
    RenderRole renderRole() const override { return RenderRole::MeshGroup; }
    MeshGroup() = default;
    /// A copy draws the same parts (sharing their placements), unfiled.
    MeshGroup(const MeshGroup& o);
    ~MeshGroup() override;

    /// Adds a part placed on this object as a child at (position, rotation, scale) would be. Parts are drawn in
    /// the order they were added, as children are. An active group files the part at once.
    void add(const MeshLook& look, const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);
    /// Room for this many parts in all.
    void reserve(std::size_t parts);
    /// Shares its placements with another group's that are the same, wherever that group is: the looks the items of
    /// a track build one by one, each alike, keep one set between them.
    void shareAlike();

    std::size_t size() const { return parts_.size(); }
    /// A part's look, to read or change (a change to its kind or size shows once the object moves).
    MeshLook& look(std::size_t i) {
        runsKnown_ = false; // its version may change
        return parts_[i];
    }
    const MeshLook& look(std::size_t i) const { return parts_[i]; }
    /// A part's placement on this object.
    const glm::mat4& localMatrix(std::size_t i) const { return (*locals_)[i]; }

    void placementChanged() override;
    void placementGlided(const glm::mat4& world) override;

private:
    friend class MeshIndex;
    void makeRoom(std::size_t parts);
    std::vector<FiledMesh> parts_;
    // The placements, shared with the copies: they never change once added, so a track of copies keeps one set.
    std::shared_ptr<std::vector<glm::mat4>> locals_;
    MeshIndex* index_ = nullptr; ///< where its parts are filed, while they are
    // The signs of the object's translation when its parts' matrices were last worked out (kUnsure: not finite).
    // A glide that keeps them keeps each part's first three columns: the translation meets them only through
    // the zeros of a part's placement, and a zero's sign decides what a sum of zeros gives.
    static constexpr std::uint8_t kUnsure = 0xff;
    std::uint8_t filedSigns_ = kUnsure;
    // A look's version the draw did not show is left where it stood while the group glides (a mover far off shows
    // only its far look): bits by Detail, of the versions a glide leaves and of those with parts left behind.
    std::uint8_t leave_ = 0;
    std::uint8_t lagging_ = 0;
    bool glidedSince_ = false; ///< glided since the draw last looked at it
    // The parts in runs of one version, and the versions' switches, as a glide walks them (learnt at a glide after
    // a part is added or its look may have changed).
    struct Run {
        std::uint32_t begin, end;
        MeshLook::Detail detail;
    };
    std::vector<Run> runs_;
    bool runsKnown_ = false;
    bool hasVersions_ = false;
    float runsFarMin_ = 0.0f, runsNearMax_ = 0.0f;
    // Versions every part of which a glide left out of its stretch: the next glides pass over them unread, until
    // one of the group's parts is worked out again.
    std::uint8_t leftWhole_ = 0;
    int laggingSlot_ = -1;     ///< in the index's list of groups to look at, while there
    // The switches of its versions' parts at the last glide: the nearest of the far parts', the farthest of the near.
    float farMin_ = 0.0f, nearMax_ = 0.0f;
    // How far its parts stand from its origin, in its own units, worked out for the first reachParts_ parts.
    float partsReach_ = 0.0f;
    std::size_t reachParts_ = 0;
};

} // namespace engine
