/*
 * Turns touches on the track into points, and points into the meter, tier and outfit.
 * onTriggerEnter routes a tagged touch to moneyCollect or moneyLose, which change currentPoint and
 * call ChangeStatus; that works out the meter fraction and hands it to SetRich. start makes the
 * first such pass, after onEnable has set the threshold and the opening points. The endings are
 * coroutines that set GameManager::isGameOver, which the touch handler and the movement both
 * check.
 */
#include "game/run/player_behavior_controller.h"

#include "game/core/game_sounds.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/core/game_manager.h"
#include "game/core/get_or_add_haptics.h"
#include "game/run/collectable_item.h"
#include "game/run/player_controller.h"
#include "game/run/points_text.h"
#include "platform/log.h"

void PlayerBehaviorController::onEnable() {
    pointTheshold = GameManager::WinningThreshHold;
    PlayerController::RegisterOnPressedChange(this, &PlayerBehaviorController::OnPressedChange);
    // The product is cut toward zero: a threshold of 500 opens with 130 points, a fraction of
    // 0.26, just inside BelowNormal. Enabling the component again resets the points.
    currentPoint = static_cast<std::int32_t>(static_cast<float>(pointTheshold) * 0.26f);
    ClothsParent = anim ? &anim->gameObject() : nullptr;
    childCount = ClothsParent ? static_cast<std::int32_t>(ClothsParent->childCount()) : 0;
    haptics = &getOrAddHaptics(gameObject());
}

void PlayerBehaviorController::onDisable() {
    PlayerController::DeRegisterOnPressedChange(this, &PlayerBehaviorController::OnPressedChange);
}

void PlayerBehaviorController::start() { ChangeStatus(); }

void PlayerBehaviorController::OnPressedChange(bool /*pressed*/, float distance) {
    // The distance is 0 on release, so the pressed flag is not needed. A tier change during a hold
    // raises no event, so "Speed" keeps its value until the next press change.
    if (anim) anim->setFloat("Speed", speedModifire * distance);
}

void PlayerBehaviorController::ChangeStatus() {
    if (statusTxt) statusTxt->text = formatGrouped(currentPoint);
    // A threshold of 0 cannot come from the level rules; it reads as an empty meter, never as NaN.
    const float t = pointTheshold > 0
                        ? static_cast<float>(std::clamp(currentPoint, 0, pointTheshold)) / static_cast<float>(pointTheshold)
                        : 0.0f;
    const engine::Color c = gradient.evaluate(t);
    rich = t;
    SetRich(t);
    if (fill) {
        fill->color = c;
        fill->fillAmount = t;
    }
    if (statusTxt) statusTxt->color = c;
}

void PlayerBehaviorController::SetRich(float fraction) {
    // Saved before the branches overwrite welthStatus, because the comparison further down decides
    // whether to change clothes.
    lastStatus = static_cast<std::int32_t>(welthStatus);
    if (anim) anim->setFloat("Rich", fraction);

    // First by the meter fraction, which tops out at the threshold ...
    if (fraction < 0.25f) {
        welthStatus = ::welthStatus::Poor;
        currentObjects = PoorOutFit;
    } else if (fraction < 0.5f) {
        welthStatus = ::welthStatus::BelowNormal;
        currentObjects = belowNormalOutFit;
    } else if (fraction < 0.75f) {
        welthStatus = ::welthStatus::Normal;
        currentObjects = normalOutFit;
    } else if (fraction < 1.0f) {
        welthStatus = ::welthStatus::BelewRich;
        currentObjects = belowRichOutFit;
    }
    // ... then by the points beyond it.
    if (currentPoint >= pointTheshold) {
        // With a threshold of 500 the fraction stays 1 from 500 points on, so the points decide:
        // 700 is Rich (below 750), 750 Business, 1000 Bling.
        if (currentPoint < pointTheshold + pointTheshold / 2) {
            welthStatus = ::welthStatus::Rich;
            currentObjects = richOutFit;
        } else if (currentPoint < 2 * pointTheshold) {
            welthStatus = ::welthStatus::Business;
            currentObjects = busniessOutFit;
        } else {
            welthStatus = ::welthStatus::Bling;
            currentObjects = billingOutFit;
        }
    }

    // isFirst forces one dressing at the start, even if the tier equals the value the field
    // already held.
    if (!isFirst && static_cast<std::int32_t>(welthStatus) == lastStatus) {
        GameManager::welthStatus = welthStatus;
        return;
    }
    isFirst = false;
    if (anim) anim->setBool("Good", true);
    if (ClothsParent) {
        // The count taken in onEnable is capped by the present one, so the loop stays in range if
        // children were removed since. Hiding comes first, as the lists shown next may name these
        // same children.
        const auto n = std::min<std::size_t>(static_cast<std::size_t>(childCount), ClothsParent->childCount());
        for (std::size_t i = 0; i < n; ++i) ClothsParent->child(i)->setActive(false);
    }
    for (auto& o : mustOnObjects) {
        if (o) o->setActive(true);
    }
    for (auto& o : currentObjects) {
        if (o) o->setActive(true);
    }
    GameManager::welthStatus = welthStatus;
}

void PlayerBehaviorController::onTriggerEnter(engine::Component& other) {
    // Touches are ignored once an ending has begun, so the points stay put and no touch starts a
    // second ending.
    if (GameManager::isGameOver) return;
    engine::GameObject& touched = other.gameObject();
    const bool poor = touched.compareTag("MakePoor");
    if (poor || touched.compareTag("MakeRich")) {
        auto* collectable = touched.get<CollectableItem>();
        if (collectable && collectable->parent) {
            collectable->parent->setActive(false);
        } else {
            platform::log::error("\"", touched.name(), "\" is tagged ", touched.tag(),
                                 " but names no object to hide; give it a CollectableItem with a parent");
        }
        // A pickpocket's grab sounds apart from the junk on the track.
        const bool thief = collectable && collectable->parent && collectable->parent->name() == "Thief";
        GameSounds::play(engine(), poor ? (thief ? "thief" : "junk") : "pickup");
        if (poor) {
            moneyLose();
        } else {
            moneyCollect();
        }
    } else if (touched.compareTag("Finish")) {
        startRoutine(gameWin());
    }
}

void PlayerBehaviorController::moneyCollect() {
    if (anim) anim->setTrigger("pickpocket");
    if (moneyColletPS) moneyColletPS->play();
    currentPoint += GameManager::amountPerItem;
    GameManager::CurrentMoney = currentPoint;
    if (floatingPoints) floatingPoints->show(GameManager::amountPerItem);
    ChangeStatus();
    if (haptics) haptics->SelectionButton();
    invoke(&PlayerBehaviorController::OffParticle, 0.5f);
}

void PlayerBehaviorController::moneyLose() {
    if (anim) anim->setTrigger("Lose");
    if (haptics) haptics->FailureButton();
    if (moneyLosePS) moneyLosePS->play();
    currentPoint -= GameManager::amountPerItem;
    GameManager::CurrentMoney = currentPoint;
    if (floatingPoints) floatingPoints->show(-GameManager::amountPerItem);
    // Exactly 0 points plays on. Below it ChangeStatus still runs, so the label shows the negative
    // number over an empty meter.
    if (currentPoint < 0) {
        GameManager::isControllerOn = false;
        startRoutine(gameOver());
    }
    ChangeStatus();
    invoke(&PlayerBehaviorController::OffParticle, 0.5f);
}

void PlayerBehaviorController::OffParticle() {
    if (anim) anim->setBool("Good", false);
    if (moneyColletPS) moneyColletPS->stop();
    if (moneyLosePS) moneyLosePS->stop();
}

engine::Routine PlayerBehaviorController::gameOver() {
    // Set before the wait, so touches and steering have no effect during the five seconds before
    // the loss is announced.
    GameManager::isGameOver = true;
    GameSounds::play(engine(), "lose");
    co_await engine::seconds(5);
    GameManager::CallGameOver();
}

engine::Routine PlayerBehaviorController::gameWin() {
    if (haptics) haptics->SuccessButton();
    GameSounds::play(engine(), "win");
    // Set before the wait here too, so no further touch counts before the win is announced.
    GameManager::isGameOver = true;
    GameManager::isControllerOn = false;
    co_await engine::seconds(1);
    if (anim) anim->setTrigger("Win");
    GameManager::CallOnGameWin();
}
