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
#include "engine/transform.h"

namespace engine {

class Component;
class Engine;

/// Where a root object belongs: the loaded scene, the set kept across loads, or
/// the scene's templates (never active, only copied).
enum class Membership { Scene, Persistent, Template };

class GameObject {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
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
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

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
    void attachComponent(Component* c);
    void refreshHierarchy(bool parentActive, std::vector<GameObject*>& changed);

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // computed; false until placed in the scene
    bool destroying_ = false;
    Membership rootMembership_ = Membership::Scene; // meaningful on roots
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
    HandleId handle_;
};

} // namespace engine
