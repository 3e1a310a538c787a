#pragma once
// PlayerBehaviorController: the wealth meter on the player character. It keeps
// the run's points, turns them into a wealth tier, dresses the character in
// that tier's outfit, shows the meter and the points, plays the feedback of a
// rich or poor touch, and ends the run: points below zero lose it, the finish
// wins it (whatever the points). The tier goes to the run state, where the
// movement picks its walking speed and the result picks the stars.
//
// Tiers by points, for a threshold T: below T/4 Poor, below T/2 BelowNormal,
// below 3T/4 Normal, below T BelewRich, below 1.5 T Rich, below 2 T Business,
// from 2 T Bling. Every run starts at 26 % of T (BelowNormal).
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/render/animator.h"
#include "engine/render/gradient.h"
#include "engine/render/particle_effect.h"
#include "engine/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/run/floating_points.h"
#include "game/core/haptics.h"
#include "game/core/welth_status.h"

class PlayerBehaviorController : public engine::Component {
public:
    using Outfit = std::vector<engine::Ref<engine::GameObject>>;

    engine::Ref<engine::Animator> anim; ///< the character's animator; its object holds every clothing object
    float speedModifire = 0.5f;          ///< step distance to the animator's "Speed"
    float rich = 0.1f;                   ///< meter fraction of the last evaluation
    engine::Ref<engine::ParticleEffect> moneyColletPS; ///< played on a rich touch
    engine::Ref<engine::ParticleEffect> moneyLosePS;   ///< played on a poor touch
    engine::Ref<FloatingPoints> floatingPoints;        ///< shows what each touch was worth
    ::welthStatus welthStatus = ::welthStatus::Rich;   ///< tier of the last evaluation
    engine::Gradient gradient;           ///< meter colour over the fraction
    engine::Ref<engine::Image> fill;     ///< the meter bar
    engine::Ref<engine::TextLabel> statusTxt; ///< shows the points
    std::int32_t pointTheshold = 0;      ///< the level's threshold, taken on activation
    std::int32_t currentPoint = 0;       ///< the run's points
    Outfit PoorOutFit;
    Outfit belowNormalOutFit;
    Outfit normalOutFit;
    Outfit belowRichOutFit;
    Outfit richOutFit;
    Outfit busniessOutFit;
    Outfit billingOutFit;
    Outfit mustOnObjects; ///< parts of the character shown in every tier

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onTriggerEnter(engine::Component& other) override;

    /// Evaluates the tier from the meter fraction and the points; dresses the character when the tier changed.
    void SetRich(float fraction);
    /// Refreshes the text, the meter and the tier from currentPoint.
    void ChangeStatus();
    /// One rich touch.
    void moneyCollect();
    /// One poor touch; below zero points the run is lost.
    void moneyLose();
    /// Ends the feedback of a touch (called half a second after it).
    void OffParticle();

private:
    void OnPressedChange(bool pressed, float distance);
    engine::Routine gameOver();
    engine::Routine gameWin();

    Outfit currentObjects;
    std::int32_t childCount = 0;
    engine::Ref<engine::GameObject> ClothsParent;
    engine::Ref<Haptics> haptics;
    bool isFirst = true;
    std::int32_t lastStatus = 4;
};
