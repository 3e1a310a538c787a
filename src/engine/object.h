#pragma once
// GameObject: a named thing in a scene with a tag, its own active flag, a
// parent and ordered children, a transform and components. It is active in the
// hierarchy when its own flag and every parent's are set. Objects are made and
// destroyed through the Engine; destruction happens at the end of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/handle.h"
#include "engine/inline_list.h"
#include "engine/name.h"
#include "engine/transform.h"

namespace engine {

class Component;
class Engine;

/// Where a root object belongs: the loaded scene, the set kept across loads, or
/// the scene's templates (never active, only copied).
enum class Membership { Scene, Persistent, Template };

class GameObject {
public:
    GameObject(Engine& engine, std::string_view name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Objects come from slabs, like components: a scene's objects sit together and cost no heap call each.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    const std::string& name() const { return name_.text(noText()); }
    void setName(std::string_view name) { name_ = name.empty() ? Name() : Name(name); }
    const std::string& tag() const { return tag_.text(untagged()); }
    void setTag(std::string_view tag) { tag_ = tag == untagged() ? Name() : Name(tag); }
    bool compareTag(std::string_view tag) const { return this->tag() == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// False when no interface part was ever on this object or below it.
    bool mayHoldInterface() const { return interfaceBelow_; }
    /// Sets the own active flag; components below get onEnable/onDisable as their state changes.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    /// Moves this object under another (nullptr: make it a root of the scene).
    void setParent(GameObject* parent, bool keepWorldPosition = false);
    std::size_t childCount() const { return children_.size(); }
    GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    /// The first direct child with this name, or a path "a/b/c" below this object.
    GameObject* find(std::string_view path) const;
    GameObject& root();
    std::size_t siblingIndex() const;
    void setSiblingIndex(std::size_t index);

    /// Adds a component (awake/onEnable run at once when the object is active, or
    /// at the end of the scene load while one is being built).
    template <class T, class... A> T& add(A&&... args);
    /// The first component of type T on this object, or nullptr.
    template <class T> T* get() const;
    /// The first component of type T on this object or below it (active objects only unless includeInactive).
    template <class T> T* getInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getAllInChildren(bool includeInactive = false) const;
    template <class T> T* getInParent() const;
    using ComponentList = InlineList<std::unique_ptr<Component>>;
    const ComponentList& components() const { return components_; }

    /// Visits this object and everything below it, depth first, parents first.
    template <class F> void walk(F&& visit);

    Engine& engine() const { return *engine_; }
    HandleId handleId() const { return handle_; }
    /// Engine::destroy() was called on it; the object goes away at the end of the frame.
    bool destroying() const { return destroying_; }
    Membership membership() const;

private:
    friend class Engine;
    friend class Component;
    friend class Transform;
    void attachComponent(Component* c);
    /// A copy's name, tag and local placement, taken from the original (a fresh transform is stale already).
    void copySettings(const GameObject& from);
    void refreshHierarchy(bool parentActive, std::vector<GameObject*>& changed);
    static const std::string& noText();
    static const std::string& untagged();

    Engine* engine_;
    Name name_; // unset: ""
    Name tag_;  // unset: "Untagged"
    GameObject* parent_ = nullptr;
    InlineList<std::unique_ptr<GameObject>> children_;
    ComponentList components_;
    Transform transform_;
    HandleId handle_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // computed; false until placed in the scene
    bool destroying_ = false;
    // An interface part (a rect transform or canvas) was put on this object or below it at some time;
    // never cleared, and every ancestor of a marked object is marked, so a walk for the interface can
    // skip a tree without the mark (a long track of meshes).
    bool interfaceBelow_ = false;
    Membership rootMembership_ = Membership::Scene; // meaningful on roots
};

} // namespace engine
