#pragma once
// PlayerController: walks the player character along the track (z) while the
// screen is held and steers it sideways (x) towards the finger, within the
// track's band. The walk is an endless chain of short forward steps, each a
// tween a little shorter than the one before, so a run speeds up as it goes;
// every frame of a step applies the input, the sideways motion and the camera
// follow. Press changes are published, one update late, for the wealth meter.
#include <glm/glm.hpp>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"

class PlayerController : public engine::Component {
public:
    engine::Ref<engine::GameObject> playerParent; ///< what is moved: z is the run's progress, x the lateral place
    std::vector<float> speedWalk;                 ///< one step's distance per wealth tier (7 entries)
    float speedBounceInSeconds = 0.3f;            ///< half a step's duration; shrinks 0.002 a step, never below 0.15

private:
    float swipeSensibility = 7;
    bool gameIsStarted = false;
    float posZTarget = 0;

public:
    engine::Ref<engine::Camera> camGame;     ///< the camera that follows the character
    bool isPressed = false;          ///< controls live and the screen held at the last update
    glm::vec3 CameraOfSet{0.0f};     ///< only z is used: how far behind the character the camera stays

private:
    float workingSpeed = 0;
    bool lastPressedState = true;

public:
    static inline engine::Event<bool> onPressedChange;
    static inline engine::Event<bool, float> onPressedChangeSpeed;

    static void RegisterOnPressedChange(const engine::Callback<bool>& c) { onPressedChange.add(c); }
    static void DeFRegisterOnPressedChange(const engine::Callback<bool>& c) { onPressedChange.remove(c); }
    static void RegisterOnPressedChange(const engine::Callback<bool, float>& c) { onPressedChangeSpeed.add(c); }
    static void DeRegisterOnPressedChange(const engine::Callback<bool, float>& c) { onPressedChangeSpeed.remove(c); }
    template <class T> static void RegisterOnPressedChange(T* o, void (T::*m)(bool)) { onPressedChange.add(o, m); }
    template <class T> static void DeFRegisterOnPressedChange(T* o, void (T::*m)(bool)) { onPressedChange.remove(o, m); }
    template <class T> static void RegisterOnPressedChange(T* o, void (T::*m)(bool, float)) {
        onPressedChangeSpeed.add(o, m);
    }
    template <class T> static void DeRegisterOnPressedChange(T* o, void (T::*m)(bool, float)) {
        onPressedChangeSpeed.remove(o, m);
    }

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Routine waitForFirstHold();
    void PlayerMove();
    void OnUpdate();
    float GetPositionTouchX();
    void UpdateCamPosZ();

    engine::TweenId step_ = 0; // the step under way, so that it ends with this component
    bool warnedShortSpeedWalk_ = false;
};
