/*
 * Drives the walk from tween callbacks. The first hold starts PlayerMove, which launches one step
 * and is called again when that step completes; during the step each tween update runs OnUpdate,
 * then UpdateCamPosZ. OnUpdate sets workingSpeed, and PlayerMove reads it when the next step
 * begins, so a press or release changes the walk at a step boundary, not within a step.
 */
#include "game/run/player_controller.h"

#include <algorithm>
#include <exception>

#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "platform/log.h"

namespace {

#if defined(__ANDROID__) || defined(FS_IOS)
constexpr bool kMobile = true;
#else
constexpr bool kMobile = false;
#endif

constexpr float kBand = 1.35f; // half the width the character may use on the track

} // namespace

void PlayerController::awake() {
    auto& time = engine().time();
    time.fixedDeltaTime = 0.016666668f;
    time.maximumDeltaTime = 0.083333336f;
    engine::Tweens::of(engine());
}

void PlayerController::start() { startRoutine(waitForFirstHold()); }

// The tween's callbacks capture this, so the step under way must not outlive the component.
void PlayerController::onDestroy() { engine::Tweens::of(engine()).cancel(step_); }

engine::Routine PlayerController::waitForFirstHold() {
    while (!engine().input().getMouseButton(0)) co_await engine::nextFrame();
    if (!gameIsStarted) {
        PlayerMove();
        gameIsStarted = true;
    }
}

void PlayerController::PlayerMove() {
    // Shrinks on standing steps as well: from 0.3 the first step lasts 0.596 s, and after 75 steps
    // the floor gives 0.3 s.
    speedBounceInSeconds = std::max(speedBounceInSeconds - 0.002f, 0.15f);
    engine::GameObject* parent = playerParent.get();
    if (!parent) return; // nothing left to walk: the chain ends here
    engine::Transform& t = parent->transform();
    const glm::vec3 p = t.position();
    t.setPosition({p.x, p.y, posZTarget});
    // workingSpeed is still 0 on the first call, so the first step goes nowhere and serves to read
    // the input; zero-length steps also keep the chain alive while nothing is held.
    posZTarget += workingSpeed;
    step_ = engine::Tweens::of(engine())
                .moveZ(*parent, posZTarget, 2.0f * speedBounceInSeconds)
                .setEase(engine::TweenType::Linear)
                .setOnUpdate([this](float) {
                    OnUpdate();
                    UpdateCamPosZ();
                })
                .setOnComplete([this] { PlayerMove(); })
                .ownedBy(*this)
                .id();
}

void PlayerController::OnUpdate() {
    if (isPressed != lastPressedState) {
        try {
            onPressedChange.raise(isPressed);
            onPressedChangeSpeed.raise(isPressed, workingSpeed);
        } catch (const std::exception& e) {
            platform::log::warn("PlayerController: a press-change listener failed: ", e.what());
        } catch (...) {
            platform::log::warn("PlayerController: a press-change listener failed");
        }
    }
    // Updated even after a listener threw, so a change is raised once and not again every frame.
    lastPressedState = isPressed;

    if (!GameManager::isControllerOn || GameManager::isGameOver || !engine().input().getMouseButton(0)) {
        workingSpeed = 0;
        isPressed = false;
        return;
    }
    const auto tier = static_cast<std::size_t>(GameManager::welthStatus);
    if (tier < speedWalk.size()) {
        workingSpeed = speedWalk[tier];
    } else {
        // A scene with fewer than seven step distances: stand still rather than read past the list.
        if (!warnedShortSpeedWalk_)
            platform::log::error("PlayerController: speedWalk has no entry for tier ", tier, "; set all 7 in the scene");
        warnedShortSpeedWalk_ = true;
        workingSpeed = 0;
    }
    isPressed = true;
    if (!gameIsStarted) {
        PlayerMove();
        gameIsStarted = true;
    }

    engine::GameObject* parent = playerParent.get();
    if (!parent) return;
    engine::Transform& t = parent->transform();
    const glm::vec3 p = t.position();
    // At 60 frames a second the factor is about 0.167: from x 0 with a target of 0.6 the character
    // moves to 0.1. The cap at 1 prevents overshoot on a long frame.
    const float factor = std::clamp(engine().time().deltaTime * 10.0f, 0.0f, 1.0f);
    const float x = std::clamp(p.x + (GetPositionTouchX() - p.x) * factor, -kBand, kBand);
    t.setPosition({x, p.y, p.z});
}

float PlayerController::GetPositionTouchX() {
    const engine::Input& in = engine().input();
    const float width = static_cast<float>(in.screenWidth());
    float v = 0.0f;
    // Measured from the screen's middle: three quarters across gives 0.25, or 1.75 after scaling
    // by 7, which the caller holds to the band. On mobile without a touch the target is the
    // centre.
    if (width > 0.0f && (!kMobile || in.touchCount() > 0)) v = in.mousePosition().x / width - 0.5f;
    return swipeSensibility * std::clamp(v, -0.5f, 0.5f);
}

void PlayerController::UpdateCamPosZ() {
    engine::Camera* cam = camGame.get();
    engine::GameObject* parent = playerParent.get();
    if (!cam || !parent) return;
    engine::Transform& c = cam->transform();
    const glm::vec3 p = c.position();
    c.setPosition({p.x, p.y, parent->transform().position().z - CameraOfSet.z});
}
