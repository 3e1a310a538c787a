#pragma once
// SpinWheel: the prize wheel of the spin screen, on the object that turns.
// Each turn costs one spin, draws a sector (0..99 mod the number of sectors,
// so with eight sectors the first four come up a little more often), turns the
// wheel along one of its easing curves for 1..3 s to that sector's absolute
// angle (the seconds are also the whole revolutions: 2 s to sector 3 of 8 ends
// at 2 x 360 + 3 x 45 = 855 degrees), then bursts its celebration and pays the
// sector's prize. Sector i sits under the pointer at a rotation of
// anglePerItem x i about z. Leaving the screen mid-turn ends the turn unpaid.
// The Space key spins too, without looking at the count of spins.
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/render/particle_effect.h"
#include "engine/routine.h"
#include "engine/tween/tween_type.h"

class SpinWheel : public engine::Component {
  public:
    std::vector<std::int32_t> prize;                     ///< coins of each sector, in sector order
    std::vector<engine::TweenType> animationCurves;      ///< candidate easings of a turn (0 to 1 over 0..1)
    engine::Ref<engine::GameObject> textsParent;         ///< child i carries the label of sector i
    engine::Ref<engine::ParticleEffect> particle_System; ///< celebration at the end of a turn

    /// Starts a turn unless one is running; takes one spin, whatever the count.
    void Spin();

    void start() override;
    void update() override;

    /// A turn is running.
    bool isSpinning() const { return spinning; }
    /// The current (or last) turn's seconds and sector.
    std::int32_t drawnTime() const { return randomTime; }
    std::int32_t drawnItem() const { return itemNumber; }
    /// The wheel's rotation about z, in degrees 0..360.
    float currentAngle() const;

  private:
    engine::Routine SpinTheWheel(float time, float maxAngle);

    bool spinning = false;
    float anglePerItem = 0.0f;
    std::int32_t randomTime = 0;
    std::int32_t itemNumber = 0;
};
