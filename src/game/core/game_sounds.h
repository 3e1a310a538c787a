#pragma once
// GameSounds: the sounds that belong to the game as a whole rather than to one
// screen. Coins paid into the balance (a collected or doubled reward, a spin's
// prize, a daily claim, a watched video) ring the coin sound wherever they come
// from, and any component plays a one-off effect through play().
#include <cstdint>
#include <optional>

#include "engine/system.h"

namespace engine {
class Engine;
}

class GameSounds final : public engine::System {
public:
    explicit GameSounds(engine::Engine& engine);
    ~GameSounds() override;
    /// Adds the system to the engine once.
    static GameSounds& install(engine::Engine& engine);

    /// Plays a clip once as an effect, if the engine has sound and the player's sound is on.
    static void play(engine::Engine& engine, const char* clip, float volume = 1.0f);

private:
    void coinsChanged(std::int32_t coins);
    engine::Engine& engine_;
    std::optional<std::int32_t> coins_;
};
