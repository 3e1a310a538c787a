#pragma once
// Physics3D: the engine's 3D contact world. In every fixed step it finds which
// colliders overlap and calls onTriggerEnter once when two of them start to
// overlap: on every active component of each collider's object (and of its
// body's object, when the body sits on a parent), with the other collider as
// the argument. A pair is reported when at least one side is a trigger and at
// least one side belongs to a body; two colliders of the same body never pair.
// A pair that stops overlapping (or whose collider is switched off) and
// overlaps again is reported again.
//
// Boxes are oriented boxes (exact separating-axis test), spheres are spheres;
// both are first culled by their world-axis-aligned bounds. A step touches only
// what is near a body: every collider's world shape is kept until its
// transform changes, the colliders are kept sorted by the z of their centres
// (along the track), and a body's colliders are tested against the ones within
// reach along z only.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/handle.h"
#include "engine/physics/collider.h"
#include "engine/system.h"

namespace engine {

class Engine;

class Physics3D : public System {
public:
    /// The engine's contact world, added the first time it is asked for.
    static Physics3D& of(Engine& engine);

    /// One fixed step: finds the overlaps and reports the new ones.
    void fixedStep(float dt) override;

    /// Colliders taking part now (active and enabled).
    std::size_t colliderCount() const { return colliders_.size(); }
    /// Pairs overlapping at the last step.
    std::size_t contactCount() const { return contacts_.size(); }

    /// Whether two colliders overlap where they stand now, whatever their trigger flags and bodies.
    static bool overlaps(const Collider& a, const Collider& b);

    /// A collider's shape in world space, as the step tests it.
    struct WorldShape {
        bool sphere = false;
        glm::vec3 center{0.0f};
        glm::mat3 axes{1.0f};   ///< box: unit axes as columns
        glm::vec3 half{0.0f};   ///< box: half extents along the axes
        float radius = 0.0f;    ///< sphere
        glm::vec3 min{0.0f}, max{0.0f}; ///< world-axis-aligned bounds
    };
    static WorldShape shapeOf(const Collider& c);
    static bool overlaps(const WorldShape& a, const WorldShape& b);

    /// Where a collider's object stands in the world: position, rotation and the product of the scales.
    struct Placement {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };
    /// The shape of a collider whose object stands at p.
    static WorldShape shapeAt(const Collider& c, const Placement& p);


private:
    friend class Collider;
    friend class Rigidbody;
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);
    /// The collider's shape is to be worked out again at the next step.
    void queue(Collider& c);
    /// It glided to `world`: its place along z is worked out now (all of its entry for a body's collider), and it is
    /// filed along z at the next step.
    void glided(Collider& c, const glm::mat4& world);
    /// The colliders that glided far from every body are worked out where they may meet one, or stopped gliding.
    void workOutSketched();
    /// Takes it off the list of colliders waiting to be worked out since they glided.
    void unsketch(Collider& c);
    bool nearBody(float z, float reach) const;
    void refreshEntry(std::size_t slot);
    void placeInOrder(std::size_t slot);
    void dropFromOrder(std::size_t slot);
    void dropGoneKeys();

    struct Entry {
        Placement placement;
        glm::vec3 center{0.0f}; // of the shape, in the world
        float key = 0.0f;       // the z it is filed by along the track: center.z, or where a glide put it
        float reach = 0.0f;     // radius of a sphere around the shape
        bool shaped = false;    // `shape` has been worked out in this step
        WorldShape shape;
        int body = -1; // index in bodies_, or -1
    };
    /// Its reach, from its placement's scale, and the widest reach of the world.
    void setReach(Entry& e, const Collider& c);
    const WorldShape& shapeOf(std::size_t entry);
    struct Pair {
        std::uint64_t a = 0, b = 0; // collider handles, a < b
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const Pair& o) const = default;
    };
    struct Enter {
        HandleId a, b;         // the two colliders, the one that joined the world first as a
        HandleId bodyA, bodyB; // their bodies (null handle when none)
        std::uint64_t serialA, serialB;
    };
    void deliver(HandleId self, HandleId body, HandleId other);

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Entry> entries_; // by slot, like colliders_
    std::vector<Collider*> queue_;
    std::vector<Collider*> sketched_; // colliders whose entries wait to be worked out since they glided (null: gone)
    struct Key {
        float z;
        std::uint32_t slot;
        bool operator<(const Key& o) const { return z != o.z ? z < o.z : slot < o.slot; }
    };
    static constexpr std::uint32_t kUnplaced = 0xffffffffu;
    static constexpr std::uint32_t kGone = 0xfffffffeu; // the slot of a key left by a removed collider
    std::vector<Key> order_;              // the placed entries by the z of their centres
    std::size_t goneKeys_ = 0;            // keys of removed colliders, dropped once they are many
    std::vector<std::uint32_t> position_; // by slot: index in order_, or kUnplaced
    std::vector<std::uint32_t> bodyEntries_; // slots of the colliders that belong to a body, ascending
    bool bodyEntriesStale_ = true;
    bool bodiesChanged_ = false; // every entry looks its body up again
    float maxReach_ = 0.0f;      // the largest reach of any entry so far
    std::uint64_t joined_ = 0;   // colliders that have joined, for their serial numbers
    std::vector<Pair> contacts_, next_;
    std::vector<Enter> enters_;
};

} // namespace engine
