#pragma once
// Engine: owns the objects, scenes, systems, time, input, clock and random
// numbers, and runs the frame. One frame, in order (see frame()):
//   input edges -> fixed steps (physics, contacts, fixedUpdate) -> pending starts
//   -> update -> routines and timers -> tweens -> lateUpdate -> render
//   -> end of frame: deferred destruction, then the scene switch.
// The game reaches the engine that runs it through Engine::current().
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/call_list.h"
#include "engine/handle.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/system.h"
#include "engine/time.h"
#include "engine/timers.h"
#include "platform/clock.h"

namespace engine {

class Component;
class Engine;

/// Told whenever a component that draws something (one with a render role) starts or stops being active,
/// so the draw list can keep its entries between frames instead of walking the scene.
class RenderRoster {
public:
    virtual void renderPartActive(Component& part, bool active) = 0;

protected:
    ~RenderRoster() = default;
};

/// Builds a scene's objects (a scene file's function).
using SceneBuilder = std::function<void(Engine&)>;

/// A scene being loaded in the background. Progress climbs to 0.9 while
/// activation is held back; once allowSceneActivation is set the switch happens
/// at the end of that frame, progress becomes 1 and isDone true.
class AsyncLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return scene_; }

private:
    friend class Engine;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine that is running the game (the one made last).
    static Engine& current();
    static Engine* currentOrNull();

    // ---- objects ----
    /// A new object in the loaded scene, under parent if given.
    GameObject& create(std::string_view name, GameObject* parent = nullptr);
    /// A template ("prefab"): kept with the scene, never active, only copied.
    GameObject& createTemplate(std::string_view name);
    /// A deep copy of an object or template with fresh components; references
    /// inside the copy point at the copy's own objects and components.
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    /// Destroys at the end of the frame; lookups skip it from now on.
    void destroy(GameObject& object);
    /// Destroys one component (not its object) at the end of the frame.
    void destroy(Component& component);
    /// Destroys an inactive object (a template, a side an item hides) and everything below it at once, so what the
    /// frame or load builds next reuses its memory instead of adding to it; references to it read null from now on.
    /// An object active in the hierarchy is left to the end of the frame, as destroy() does. Not for an object
    /// whose components are in a call (its hooks, a routine).
    void destroyNow(GameObject& object);
    /// Keeps the object's root across scene loads.
    void dontDestroyOnLoad(GameObject& object);
    bool survivesLoads(const GameObject& object) const;

    /// The first active and enabled component of type T: scene objects first, in
    /// hierarchy order, then the ones kept across loads.
    template <class T> T* findFirstActive() const;
    /// The first active object with this name, in the same order.
    GameObject* findActive(std::string_view name) const;
    /// The same, at and below `below` only.
    static GameObject* findActive(std::string_view name, GameObject& below);
    /// Visits every active object in hierarchy order (scene, then kept ones).
    void forEachActive(const std::function<void(GameObject&)>& visit) const;
    /// The same without a std::function, skipping whole inactive branches: for walks every frame.
    template <class F> void visitActive(F&& visit) const;
    /// The same over the active objects that may hold interface parts (see GameObject::mayHoldInterface):
    /// every object with a rect transform or canvas is visited, in the same order; trees that never held one are not.
    template <class F> void visitActiveInterface(F&& visit) const;

    // ---- scenes ----
    void registerScene(std::string name, SceneBuilder build);
    bool hasScene(const std::string& name) const;
    /// Replaces the scene at the end of this frame. An unknown name is logged and ignored.
    void loadScene(const std::string& name);
    /// Prepares a scene over the next frames (nullptr for an unknown name).
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
    /// Builds a scene at once (start-up and tests), replacing the loaded one.
    void loadSceneNow(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }
    /// The scene that replaces the active one at the end of this frame ("" when none).
    const std::string& pendingScene() const { return pendingScene_; }

    // ---- the frame ----
    /// Runs one frame that lasted `dt` real seconds.
    void frame(float dt);
    /// While suspended (an ad on screen) frames run only the systems' suspendedFrame; game time stops.
    void setSuspended(bool suspended) { suspended_ = suspended; }
    /// The player left the game (focus lost, minimised): suspended too, and even an ad's own clock stands still.
    void setAway(bool away) { away_ = away; }
    bool away() const { return away_; }
    bool suspended() const { return suspended_ || away_; }
    /// Suspended by something on screen (an ad or prompt), whether or not the player is away.
    bool covered() const { return suspended_; }

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    platform::WallClock& clock() const { return *clock_; }
    void setClock(std::shared_ptr<platform::WallClock> clock) { clock_ = std::move(clock); }
    RoutineScheduler& routines() { return routines_; }
    Timers& timers() { return timers_; }

    // ---- systems ----
    template <class T, class... A> T& addSystem(A&&... args);
    template <class T> T* system() const;
    const std::vector<std::unique_ptr<System>>& systems() const { return systems_; }
    /// The one roster told of render parts (the render system); null for none.
    void setRenderRoster(RenderRoster* roster) { roster_ = roster; }
    /// Nothing will ever draw this engine's scenes (the simulator's runs have no renderer and never get one),
    /// so a scene may leave out what only shows. Off unless set.
    void setDrawsNothing(bool nothing) { drawsNothing_ = nothing; }
    bool drawsNothing() const { return drawsNothing_; }

    // ---- used by GameObject and Component ----
    void attach(Component& c);
    void refresh(Component& c);
    void objectActivityChanged(GameObject& object);
    /// Counts changes that can change which interface elements there are or their order: objects moved or
    /// reordered, and interface parts (rect transforms, canvases) added, destroyed, or switched on or off with
    /// their object. The interface's list of elements is kept while it stays.
    std::uint64_t interfaceVersion() const { return interfaceVersion_; }
    void interfaceChanged() { ++interfaceVersion_; }
    GameObject& adoptRoot(std::unique_ptr<GameObject> object, Membership membership);
    /// Puts a new object in the scene under parent (or as a root of the scene).
    GameObject& place(std::unique_ptr<GameObject> object, GameObject* parent);
    std::unique_ptr<GameObject> detachRoot(GameObject& object);

private:
    friend class GameObject;
    void beginBatch() { ++batch_; }
    void endBatch();
    void runStarts();
    void destroyPending();
    /// The end of every frame, run or suspended: deferred destruction, then (unless suspended) the scene switch.
    void endFrame(bool ran);
    /// Calls each system in order, by index, so a system added during the walk cannot break it.
    template <class F> void eachSystem(F call);
    void switchScene(const std::string& name);
    void requestScene(const std::string& name);
    void dropPendingStart(Component& c);
    void teardown(GameObject& object, bool wholeScene);
    /// Points each reference at the copy of what it pointed at, when that is among the copied things.
    static void remapRefs(std::vector<std::pair<HandleId, HandleId>>& remap, const std::vector<HandleId*>& refs);
    GameObject& copyTree(const GameObject& from, GameObject* parent,
                         std::vector<std::pair<const GameObject*, GameObject*>>& pairs);
    void callSafely(Component& c, void (Component::*hook)(), const char* what);
    void tellRoster(Component& c, bool active);
    void countActive(const Component& c, bool active);
    static bool shapesInterface(const Component& c);
    void noteInterfaceParts(const GameObject& o);
    /// Marks an object and its ancestors as holding an interface part (for visitActiveInterface).
    static void markInterface(GameObject* o);
    void addToLists(Component& c);
    void removeFromLists(Component& c);
    void compactLists();
    void advanceAsyncLoads();
    template <class F> void walkRoots(F&& visit) const;
    template <class F> void runEach(std::vector<Component*>& list, F call, const char* what);
    template <class F> void runEach(CallList& list, F call, const char* what);

    Time time_;
    Input input_;
    Random random_;
    std::shared_ptr<platform::WallClock> clock_;
    RoutineScheduler routines_;
    Timers timers_;
    std::vector<std::unique_ptr<System>> systems_;
    std::unordered_map<std::type_index, System*> systemsByType_;
    RenderRoster* roster_ = nullptr;
    bool drawsNothing_ = false;
    std::uint64_t interfaceVersion_ = 0;

    std::vector<std::unique_ptr<GameObject>> roots_; // in hierarchy order
    std::unordered_map<std::string, SceneBuilder> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;

    std::vector<std::uint32_t> activeByType_; // active components by type number: a search for none is free
    CallList updaters_, lateUpdaters_, fixedUpdaters_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> batchQueue_;
    std::vector<std::vector<Component*>*> refreshing_; // the batches whose components are being switched on
    int batch_ = 0;
    std::vector<GameObject*> doomedObjects_;
    std::vector<Component*> doomedComponents_;
    double fixedAccumulator_ = 0;
    bool suspended_ = false;
    bool away_ = false;
};

} // namespace engine

#include "engine/component.h"
