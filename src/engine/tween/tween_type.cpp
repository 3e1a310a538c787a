/*
 * Converts a TweenType to its name and back through one table indexed by the enumerator's value,
 * so the table must follow the order of the enum.
 */
#include "engine/tween/tween_type.h"

#include <array>

namespace engine {
namespace {

constexpr std::array<std::string_view, 34> kNames = {
    "Linear",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InSine", "OutSine", "InOutSine",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
    "Keyframed", "Once", "PingPong",
};
// Compares only the counts: it catches an enumerator added before PingPong, but not two names
// swapped.
static_assert(kNames.size() == static_cast<std::size_t>(TweenType::PingPong) + 1);

} // namespace

std::string_view tweenTypeName(TweenType type) {
    const auto i = static_cast<std::size_t>(type);
    // A negative value becomes a huge index in the cast, so this one comparison covers both ends.
    return i < kNames.size() ? kNames[i] : std::string_view("?");
}

bool tweenTypeFromName(std::string_view name, TweenType& out) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            out = static_cast<TweenType>(i);
            return true;
        }
    }
    return false;
}

} // namespace engine
