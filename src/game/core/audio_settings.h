#pragma once
// AudioSettings: the player's music and sound switches, kept in the profile,
// handed to the engine's audio. On the persistent ad object it applies the
// stored switches as the first scene starts, so they hold from the first note.
#include "engine/component.h"

namespace engine {
class Engine;
}

class AudioSettings : public engine::Component {
public:
    /// Applies the stored "isMusicOn" and "isSoundOn" to the engine's audio (nothing without audio).
    static void apply(engine::Engine& engine);

    void awake() override;
};
