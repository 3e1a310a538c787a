#pragma once
// A System is an engine module that runs at fixed points of the frame: physics
// in the fixed steps, tweens after the routines, drawing at the end. Modules
// (tweens, interface, physics, rendering, the ad overlay) plug in through it,
// so the frame loop stays one short list of phases.
#include <glm/glm.hpp>
#include <optional>
#include <string>

namespace engine {

class GameObject;

class System {
public:
    virtual ~System() = default;
    /// One fixed physics step of `dt` seconds (usually 1/60), contacts reported inside it.
    virtual void fixedStep(float /*dt*/) {}
    /// After the input edges are known and before any update (interface hit testing).
    virtual void preUpdate() {}
    /// The tweens phase: after routines and timers, before lateUpdate.
    virtual void tweenStep(float /*dt*/) {}
    /// After lateUpdate: turn the scene into what the screen shows.
    virtual void render() {}
    /// A frame while the game is suspended (an ad on screen), with real frame time.
    virtual void suspendedFrame(float /*realDt*/) {}
    /// The scene is about to be read from outside (a dump): bring up to date what is kept lazily.
    virtual void settle() {}
    /// The loaded scene is about to be torn down (its objects still exist).
    virtual void sceneUnloading() {}
    /// Where a click on this object lands on screen, in pixels (origin bottom left), if this system knows.
    virtual std::optional<glm::vec2> screenPointOf(GameObject& /*object*/) { return std::nullopt; }
    /// What covers the screen at this point (an ad, a dialog), if this system draws such a thing.
    virtual std::optional<std::string> coverAt(glm::vec2 /*point*/) { return std::nullopt; }
};

} // namespace engine
