#pragma once
// MeshIndex: the active mesh renderers of the scene, kept between frames and
// filed by where they stand along z (the track runs along +z), so a frame
// visits the stretches of z its camera can see instead of every mesh of a long
// track. A mesh is filed again only when its placement changes (its transform
// tells it), so what stands still costs nothing from frame to frame. Meshes
// wider than a stretch (the ground of each piece of track) are filed the same
// way by longer stretches, and only those wider still sit in a list of their
// own that every frame visits.
// Each stretch keeps a box around the meshes filed in it since it was last
// empty: a stretch the view holds whole has its meshes taken without testing
// each, and one wholly outside is passed over.
// Opaque meshes come out in no particular order (the depth test sorts them
// out); translucent ones in the order they were filed, as blending needs.
// A gliding group leaves the parts of its look's version the last frame did
// not show where they stood, out of their stretches; before its walk a frame
// works out those that may show in it and files them again, so what it draws
// is what it would draw had they glided too.
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/draw_list.h"

namespace engine {

class FiledMesh;
class Transform;
class MeshGroup;
class MeshRenderer;

/// The stretch of z that the view volume of this projection times view spans (its eight corners, brought back
/// from clip space); false when it is unbounded.
bool zSpanOf(const glm::mat4& viewProj, float& zMin, float& zMax);

class MeshIndex {
public:
    /// Length of a stretch of z, world units, and of the longer stretches of wider meshes.
    static constexpr float kStretch = 8.0f;
    static constexpr float kLongStretch = 64.0f;

    MeshIndex() = default;
    ~MeshIndex();
    MeshIndex(const MeshIndex&) = delete;
    MeshIndex& operator=(const MeshIndex&) = delete;

    void add(MeshRenderer& mesh);
    void remove(MeshRenderer& mesh);
    /// Files every part of a group (and the parts it gains while filed, through addPart()).
    void add(MeshGroup& group);
    void addPart(MeshGroup& group, std::size_t part);
    void remove(MeshGroup& group);
    /// Its placement changed: it is filed again at the next collect().
    void queue(FiledMesh& mesh);
    /// The group's placement changed: each of its parts is filed again, in their order.
    void queue(MeshGroup& group);
    /// It glided to `world` (only the translation changed): filed again at once while it stays in its stretch.
    void glided(MeshRenderer& mesh, const glm::mat4& world);
    /// The group glided to `world`: each part is filed again at once while it stays in its stretch.
    void glided(MeshGroup& group, const glm::mat4& world);

    /// Appends the draw entries of the meshes whose bounds a camera of this projection times view can see, leaving
    /// out those under half a pixel in radius (pixelsPerUnit: pixels a unit spans at unit depth; 0 keeps all).
    /// Planes (the ground) are never left out for their size. Of a look with a far version, only the parts of the
    /// version its distance shows are taken (both with no pixelsPerUnit).
    void collect(const glm::mat4& viewProj, float pixelsPerUnit, std::vector<platform::MeshDraw>& out);
    /// Appends every mesh's entry, in the order they were filed (a frame with no camera).
    void collectAll(std::vector<platform::MeshDraw>& out);
    std::size_t size() const { return count_; }

private:
    static constexpr std::size_t kAhead = 6; ///< how many meshes ahead a walk asks memory for
    struct Cell {
        std::vector<FiledMesh*> meshes;
        glm::vec3 lo{1e30f}, hi{-1e30f}; ///< holds the bounding sphere of every mesh filed since it was last empty
        void hold(const glm::vec3& centre, float radius) {
            lo = glm::min(lo, centre - radius);
            hi = glm::max(hi, centre + radius);
        }
        void forget() {
            lo = glm::vec3(1e30f);
            hi = glm::vec3(-1e30f);
        }
    };
    /// Where a mesh is filed: in which row of stretches (kWideRow: the list of the widest) and which stretch.
    static constexpr std::uint8_t kWideRow = 2;
    struct Place {
        std::uint8_t row;
        int number;
        bool operator==(const Place&) const = default;
    };
    static Place placeOf(const glm::vec3& centre, float radius);
    /// Whether a mesh that moved to `z` keeping its radius is still where placeOf() files it.
    static bool staysIn(const FiledMesh& mesh, float z);
    /// A row of stretches of one length, the first at `first`.
    struct Row {
        std::vector<Cell> cells;
        int first = 0;
    };
    Cell& cell(Place place);
    /// Local to world of a filed mesh now: its renderer's transform's, or its group's times its own placement on
    /// it (the product a child object's transform composes).
    static glm::mat4 worldNow(FiledMesh& mesh);
    /// Its translation's signs, as a group keeps them, or MeshGroup::kUnsure when it is not finite.
    static std::uint8_t signsOf(const glm::vec4& translation);
    /// A glided mesh whose first three columns stay: its translation and centre become `moved`'s; it stays filed
    /// where it is while its stretch holds it, and is queued otherwise.
    void shift(FiledMesh& mesh, const glm::vec3& moved);
    void enter(FiledMesh& mesh);
    void leave(FiledMesh& mesh);
    /// Reads its placement and files it by its bounds.
    void file(FiledMesh& mesh);
    /// Files it in that stretch, its bounds as they are.
    void fileIn(FiledMesh& mesh, Place place);
    /// Takes it out of its stretch (the cellSlot_ of one out of every stretch is kOut).
    void unfile(FiledMesh& mesh);
    static constexpr std::uint32_t kOut = 0xffffffffu;
    void refileQueued();
    /// One part of a glided group: its translation is worked out from the group's `world`, as the full product
    /// gives it, and it is filed again at once while it stays in its stretch (`last`, `lastCell`: the stretch the
    /// part before it was in).
    void glidePart(MeshGroup& group, std::size_t part, const glm::mat4& world, Place& last, Cell*& lastCell);
    /// A part left behind is worked out again (`group`: its group, or null).
    static void caughtUp(FiledMesh& mesh, MeshGroup* group);
    /// Learns the group's runs of parts of one version and the switches of its versions.
    static void learnRuns(MeshGroup& group);
    void listLagging(MeshGroup& group);
    void unlistLagging(MeshGroup& group);
    /// Before a frame's walk: the parts a glide left behind are worked out where they may show this frame (the
    /// depth row and pixelsPerUnit of collect(); pixelsPerUnit 0: all of them), and each group that glided learns
    /// which of its versions the next glides may leave.
    void catchUp(const glm::vec4& depthRow, float pixelsPerUnit);

    Row rows_[2]; ///< stretches of kStretch, and of kLongStretch
    Cell wide_;
    std::vector<FiledMesh*> queued_;
    std::vector<MeshGroup*> lagging_; ///< groups with versions that glides leave, or with parts left behind
    std::vector<FiledMesh*> translucent_; ///< scratch of collect()
    std::uint64_t nextOrder_ = 0;
    std::size_t count_ = 0;
};

} // namespace engine
