#pragma once
// TweenType: the one list of values that names both easing curves and loop
// modes. Effects store a "loop" setting and an "ease" setting in this same type,
// so a loop setting may well hold an easing name; the rules below give every
// value a meaning in both roles:
//  - as an easing curve: the curve it names; Once and PingPong (which are not
//    curves) ease linearly, and Keyframed uses the curve handed to the tween;
//  - as a loop mode: Once plays a single time, PingPong goes to the target and
//    back without end, and every other value restarts from the start value each
//    time the target is reached, without end.
// Linear is the default easing, Once the default loop mode.
#include <cstdint>
#include <string_view>

namespace engine {

enum class TweenType : std::int32_t {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    Keyframed, ///< the keyframed curve given with the tween
    Once,      ///< loop mode: play a single time
    PingPong,  ///< loop mode: to the target and back, without end
};

/// How a loop setting plays, whatever value of the shared list it holds.
enum class LoopMode : std::uint8_t { Once, PingPong, Restart };

constexpr LoopMode loopModeOf(TweenType loop) {
    if (loop == TweenType::Once) return LoopMode::Once;
    if (loop == TweenType::PingPong) return LoopMode::PingPong;
    return LoopMode::Restart;
}

/// The value's name as scenes and dumps spell it ("OutBack"); "?" for values outside the list.
std::string_view tweenTypeName(TweenType type);
/// The value with that name; false when no value has it.
bool tweenTypeFromName(std::string_view name, TweenType& out);

} // namespace engine
