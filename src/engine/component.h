#pragma once
// Component: a piece of behaviour or data on a GameObject. The engine calls
//   awake      once, when the object is first active in the hierarchy (within a
//              scene load: for every object before any onEnable);
//   onEnable   whenever it becomes active (enabled and object active in hierarchy);
//   start      once, before its first update (in the update phase of a frame);
//   fixedUpdate / update / lateUpdate  each frame while active and started;
//   onDisable  when it stops being active; onDestroy when it is destroyed.
// Override the hooks as public members: the engine looks for an override of
// update, lateUpdate and fixedUpdate when the component is added and only calls
// the components that have one.
#include <optional>
#include <string>

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace engine {

class Engine;

class Component {
public:
    virtual ~Component();

    // Components come from slabs by size class: components made one after another
    // sit next to each other, so the per-frame walks over them stream through memory.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Contacts, reported by the physics systems in the fixed-step phase.
    // `other` is the collider component of the other object.
    virtual void onTriggerEnter(Component& /*other*/) {}
    virtual void onTriggerEnter2D(Component& /*other*/) {}
    virtual void onCollisionEnter2D(Component& /*other*/) {}

    /// What a script dump shows of this component (a label's text, an image's fill).
    struct Description {
        std::optional<std::string> text;
        std::optional<float> fill;
    };
    virtual void describe(Description& /*out*/) const {}

    /// What the draw list reads a component as: the engine's render and interface components say which
    /// they are, so the list is built without a cast per component and frame. Others are None.
    enum class RenderRole : std::uint8_t { None, Camera, Light, Mesh, Sprite, Trail, Particles, Label, Rect, Mask, Canvas, MeshGroup };
    virtual RenderRole renderRole() const { return RenderRole::None; }
    /// Engine::destroy() was called on it (or its object); it goes away at the end of the frame.
    bool destroying() const { return destroying_; }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    Engine& engine() const { return owner_->engine(); }
    HandleId handleId() const { return handle_; }

    bool enabled() const { return enabled_; }
    /// Turns the component on or off without touching its object.
    void setEnabled(bool enabled);
    /// Enabled, on an object active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const { return active_; }

    template <class T> T* getComponent() const { return owner_->get<T>(); }
    template <class T, class... A> T& addComponent(A&&... args) { return owner_->add<T>(std::forward<A>(args)...); }

    // ---- routines and delayed calls ----
    /// Starts a routine owned by this component; its first step runs now.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    /// Calls method on this component once, `delay` seconds of game time from now.
    template <class T> void invoke(void (T::*method)(), float delay) { addTimer(method, delay, -1.0f); }
    /// Calls method after `delay` and then every `rate` seconds.
    template <class T> void invokeRepeating(void (T::*method)(), float delay, float rate) {
        addTimer(method, delay, rate);
    }
    /// Cancels the pending delayed calls of one method, or of all methods.
    template <class T> void cancelInvoke(void (T::*method)());
    void cancelInvoke();
    bool isInvoking() const;

protected:
    Component() = default;
    // Copies of templates copy the settings; the engine state starts fresh.
    Component(const Component& o) : enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;

private:
    friend class Engine;
    friend class GameObject;
    friend class RenderSystem;
    template <class T> void addTimer(void (T::*method)(), float delay, float rate);

    GameObject* owner_ = nullptr;
    HandleId handle_;
    std::uint32_t type_ = 0; // also finds the type's copy function (detail::cloneOf)
    bool enabled_ : 1 = true;
    bool active_ : 1 = false;
    bool awoken_ : 1 = false;
    bool started_ : 1 = false;
    bool destroying_ : 1 = false;
    bool hasUpdate_ : 1 = false;
    bool hasLateUpdate_ : 1 = false;
    bool hasFixedUpdate_ : 1 = false;
    bool scheduled_ : 1 = false; // it has started a routine or a delayed call at some time
    int updateSlot_ = -1, lateSlot_ = -1, fixedSlot_ = -1;
    int startSlot_ = -1;  // its place in the pending-start list, so leaving it costs no search
    int renderSlot_ = -1; // its place in the render system's list of world parts, likewise
};

} // namespace engine

#include "engine/component_impl.h"
