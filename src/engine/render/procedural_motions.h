#pragma once
// Ready-made procedural animations for Animator: the walk cycle that a speed
// parameter drives, and one-shot clips for triggers. Parts are named by their
// path below the animator's object ("Body/LeftLeg"); a missing part is skipped.
#include <string>
#include <vector>

#include "engine/render/animator.h"

namespace engine::motions {

/// Swings the left parts forward while the right ones go back, about their X
/// axis, by up to swingDegrees; the cycle advances with the float `speedParameter`
/// (0 stands still and eases the parts back to rest).
Animator::Motion walkCycle(std::vector<std::string> leftParts, std::vector<std::string> rightParts,
                           std::string speedParameter = "Speed", float swingDegrees = 30.0f, float cyclesPerUnit = 1.2f);

/// A hop: the part rises `height` and lands again over the clip.
Animator::Clip hop(std::string part, float height = 0.5f);

/// A full turn (or `turns` of them) of the part about its Y axis.
Animator::Clip spin(std::string part, float turns = 1.0f);

/// A shake: the part sways about its Z axis by up to `degrees`, dying out.
Animator::Clip shake(std::string part, float degrees = 15.0f);

/// A celebration: the animator's object makes two hops with a full turn while
/// the arms go up in the air (raised sideways about their Z axis).
Animator::Clip celebrate(std::vector<std::string> leftArms, std::vector<std::string> rightArms);

/// A stumble: the animator's object lurches forward, wobbles and comes back up.
Animator::Clip stumble();

/// A grab: the arms snatch forward and back.
Animator::Clip grab(std::vector<std::string> arms);

} // namespace engine::motions
