#pragma once
// The placement of an object: local position, rotation and scale relative to
// its parent. World values are derived through the parent chain and kept: a
// local change (or a new parent) marks the object and everything below it
// stale, and a stale world matrix is recomposed, from its parent's kept one,
// the next time it is asked for. An object nothing moves is recomposed once.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

/// Something told when a transform's world placement goes stale (the contact world's colliders keep
/// their world shapes until then). A watch is told once a change; it must refresh the transform (read
/// world()), or ask to be told again (watchAgain()), to be told of the next one.
class TransformWatch {
public:
    virtual void placementChanged() = 0;
    /// Told instead when the transform glided (its translation alone changed) and stays fresh: `world` is its new
    /// world matrix, whose first three columns are what they were. The transform is fresh, so the next change is
    /// told again. By default the same as a change.
    virtual void placementGlided(const glm::mat4& /*world*/) { placementChanged(); }

protected:
    TransformWatch() = default;
    TransformWatch(const TransformWatch&) {} // a copy is watching nothing yet
    ~TransformWatch() = default;

private:
    friend class Transform;
    TransformWatch* nextWatch_ = nullptr;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    const glm::vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& p) {
        if (linearKept_ && !sameSigns(localPosition_, p)) linearKept_ = false;
        localPosition_ = p;
        markStale();
    }
    /// The same, for what is placed once a frame and read right after (the movers): a glide (a move that turns
    /// and scales nothing) under a fresh parent works out the world values of this transform and of the fresh
    /// ones below it at once, on the walk that tells their watches, instead of leaving them to be composed
    /// when read. Placed twice in a frame, it walks twice where setLocalPosition() stops at what is stale.
    void glideTo(const glm::vec3& p) {
        const bool glide = linearKept_ && sameSigns(localPosition_, p);
        localPosition_ = p;
        if (glide) {
            glided();
        } else {
            linearKept_ = false;
            markStale();
        }
    }
    const glm::quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& q) {
        localRotation_ = q;
        linearKept_ = false;
        markStale();
    }
    /// Local rotation from Euler angles in degrees (x, y, z).
    void setLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        linearKept_ = false;
        markStale();
    }

    /// World position.
    glm::vec3 position() const { return glm::vec3(world()[3]); }
    void setPosition(const glm::vec3& world);
    /// World rotation: the parents' rotations times this one, composed when first asked after a change and
    /// kept (the world labels in view ask every frame; most objects never do).
    glm::quat rotation() const {
        if (rotationStale_) composeRotation();
        return rotation_;
    }
    void setRotation(const glm::quat& world);
    /// Local-to-world matrix.
    glm::mat4 localToWorld() const { return world(); }
    /// The same, without a copy: valid until this transform or one above it changes.
    const glm::mat4& world() const {
        refresh();
        return world_;
    }
    glm::mat4 localMatrix() const;
    /// The local matrix of a placement, as localMatrix() composes it.
    static glm::mat4 localMatrixOf(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    GameObject& gameObject() const { return *owner_; }

    /// Tells `watch` whenever this transform goes stale, until removed.
    void addWatch(TransformWatch& watch);
    void removeWatch(TransformWatch& watch);
    /// Arms this transform's watches for its next change without composing its world matrix (what a
    /// watch that works from the local values wants: a mover's collider, placed every step).
    void watchAgain();

private:
    friend class GameObject;
    /// Marks this transform and every one below it stale (those below a stale one are stale already).
    void markStale();
    void refresh() const {
        if (stale_) recompose();
    }
    void recompose() const;
    void composeRotation() const;
    /// Both finite, and each coordinate on the same side of zero (a zero counted as positive): a move between
    /// two such positions changes only the translation column of the world matrix, to the last bit.
    static bool sameSigns(const glm::vec3& a, const glm::vec3& b);
    /// Those below may no longer keep their linear columns.
    void dropKeptBelow() const;
    /// Its translation changed and its linear columns stay: while it and its parent are fresh, its translation
    /// column and those of the fresh gliders below it are worked out now; otherwise it goes stale.
    void glided();
    void glideUnder(const glm::mat4* above);
    /// The translation column of world_ under `above` (none: a root), as the full product gives it.
    void composeTranslation(const glm::mat4* above) const;

    GameObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool stale_ = true;
    mutable bool rotationStale_ = true;
    // A glide (a change of translation alone) leaves the first three columns of the world matrix as they
    // were, bit for bit, while no translation here or above crosses zero: only the translation column is
    // worked out again then.
    mutable bool linearKept_ = false; // world_'s first three columns are what a full composition would give now
    mutable bool keptBelow_ = false;  // one just below kept its linear columns on this one's
    bool armed_ = false;      // watchAgain() since the last change: its watches are told of the next one
    bool armedBelow_ = false; // a transform below was armed while this one was stale: a change goes down to it
    TransformWatch* watches_ = nullptr;
};

} // namespace engine
