#pragma once
// KeyControls: the game played without a touch screen. In a running level the
// arrow keys (or A/D, a gamepad's stick or pad) step the character lane by
// lane and Space or Up (a gamepad's A) holds, fed to the engine as the finger
// would be, so the run's rules see one kind of input. Everywhere, Escape (a
// gamepad's B) closes the top panel or goes back, and Enter (a gamepad's A
// outside a running level) presses the screen's main button. Buttons are found
// by the names the screens give them, so a new screen takes part by naming its
// buttons as the others do.
#include <string>
#include <vector>

#include "engine/system.h"

namespace engine {
class Engine;
}

class KeyControls final : public engine::System {
public:
    explicit KeyControls(engine::Engine& engine) : engine_(engine) {}
    /// Adds the system to the engine once.
    static KeyControls& install(engine::Engine& engine);

    void preUpdate() override;

    /// Where the lanes are across the screen, as fractions of its width (left, middle, right).
    static constexpr float kLaneFractions[3] = {0.33f, 0.5f, 0.67f};
    /// Buttons pressed by Escape, then by Enter, in the order they are looked for (topmost panel first).
    static const std::vector<std::string>& backButtons();
    static const std::vector<std::string>& mainButtons();

private:
    void steer();
    bool pressFirst(const std::vector<std::string>& names);

    engine::Engine& engine_;
    std::string scene_;
    int lane_ = 1;
    bool holding_ = false; ///< the keys, not the pointer, hold the character
};
