/*
 * Draws the result of a turn first and then animates the wheel towards it, so the animation never
 * decides the prize. Spin takes the cost and stores the drawn seconds and sector, and the routine
 * it starts turns the object frame by frame before paying. The spinning flag keeps a second turn
 * from starting meanwhile, and start must have set the degrees per sector before the first one.
 */
#include "game/meta/spin_wheel.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/tween/ease.h"
#include "engine/ui/text_label.h"
#include "game/core/game_sounds.h"
#include "game/core/player_data.h"
#include "platform/log.h"

namespace {

// The celebration's size follows the prize: every effect in it, hidden ones too.
void setFirstBursts(engine::GameObject& o, int count) {
    // Only the first burst of an effect is resized; the recursion then goes through the children
    // whether or not this object has an effect.
    if (auto* fx = o.get<engine::ParticleEffect>(); fx && !fx->bursts.empty())
        fx->bursts.front().count = count;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        setFirstBursts(*o.child(i), count);
}

} // namespace

void SpinWheel::start() {
    const auto n = static_cast<std::int32_t>(prize.size());
    for (std::int32_t i = 0; i < n; ++i) {
        engine::GameObject* holder = textsParent ? textsParent->child(static_cast<std::size_t>(i)) : nullptr;
        if (auto* label = holder ? holder->get<engine::TextLabel>() : nullptr)
            label->text = std::to_string(prize[i]);
    }
    spinning = false;
    // Whole degrees, as the wheel's art divides them (7 sectors: 51, not 51.43).
    anglePerItem = n > 0 ? static_cast<float>(360 / n) : 0.0f;
}

void SpinWheel::update() {
    if (engine().input().getKeyDown("space")) Spin();
}

void SpinWheel::Spin() {
    if (spinning || prize.empty()) return;
    PlayerData::Spins(PlayerData::Spins() - 1);
    engine::Random& random = engine().random();
    randomTime = random.range(1, 4);
    const int r = random.range(0, 100);
    // The upper bound of range is exclusive, so r is 0..99; with 8 sectors a draw of 43 gives
    // sector 3.
    itemNumber = r % static_cast<int>(prize.size());
    const float time = static_cast<float>(randomTime);
    startRoutine(SpinTheWheel(time, time * 360.0f + anglePerItem * static_cast<float>(itemNumber)));
}

float SpinWheel::currentAngle() const {
    // fmod keeps the sign, so -90 becomes 270. Adding 0.0f turns a negative zero into a plain one.
    const float z = std::fmod(transform().localEulerAngles().z, 360.0f);
    return z < 0.0f ? z + 360.0f : z + 0.0f;
}

engine::Routine SpinWheel::SpinTheWheel(float time, float maxAngle) {
    spinning = true;
    float timer = 0.0f;
    const float startAngle = currentAngle();
    // A wheel resting at 135 with a target of 855 has 720 left to turn. The start is below 360 and
    // the target at least 360, so the distance is always positive.
    maxAngle -= startAngle; // the turn ends at the same absolute angle, wherever it starts
    const int animationCurveNumber =
        animationCurves.empty() ? -1 : engine().random().range(0, static_cast<int>(animationCurves.size()));
    const engine::TweenType curve = animationCurveNumber < 0
                                        ? engine::TweenType::Linear
                                        : animationCurves[static_cast<std::size_t>(animationCurveNumber)];
    const std::int32_t price = prize[static_cast<std::size_t>(itemNumber)];

    // Integer division comes first: a prize of 55 gives 5 x 4 = 20 particles, and one below 10
    // gives none.
    if (particle_System) setFirstBursts(particle_System->gameObject(), (price / 10) * 4);

    float lastTick = std::floor(startAngle / anglePerItem);
    while (timer < time) {
        const float angle = startAngle + maxAngle * engine::ease(curve, timer / time);
        transform().setLocalEulerAngles({0.0f, 0.0f, angle});
        // The pointer clicks over each spoke it passes.
        if (const float tick = std::floor(angle / anglePerItem); tick != lastTick) {
            lastTick = tick;
            GameSounds::play(engine(), "tick", 0.5f);
        }
        timer += engine().time().deltaTime;
        co_await engine::nextFrame();
    }
    // The loop stops once the timer reaches the time, so its last drawn frame falls short of the
    // end; this sets the exact angle, which the next turn starts from.
    transform().setLocalEulerAngles({0.0f, 0.0f, startAngle + maxAngle});
    spinning = false;
    if (particle_System) particle_System->play();
    platform::log::debug("Prise ", price);
    // The balance is read only now, so coins gained or spent during the turn are kept.
    PlayerData::Coins(PlayerData::Coins() + price);
}
