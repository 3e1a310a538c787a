#pragma once
// A bot player for the simulator. It looks at the track as a player looks at
// the screen (what lies ahead, rich or poor, where the gliders are going) and
// answers each frame with what a player's finger does: held, and where across
// the screen. It never touches the rules: the scene does the rest.
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "app/simulate.h"
#include "engine/engine.h"

class MoverItem;

namespace app::sim {

/// The look ahead: steps of a few frames, places across the track.
inline constexpr int kStepFrames = 3;
inline constexpr int kSteps = 16; // 0.8 s
inline constexpr int kCells = 27; // 0.1 apart

class Bot {
public:
    Bot(Policy policy, std::uint64_t seed) : policy_(policy), rng_(seed) {}

    /// Learns the track once its items have drawn their look (after the first frame).
    void see(engine::Engine& e, engine::GameObject& track, engine::GameObject& player);
    /// Where the finger is this frame, as a fraction of the screen width (it is always held).
    float finger(engine::Engine& e);
    /// Things touched so far (they have vanished from the track).
    std::int32_t touched() const;
    std::int32_t things() const { return static_cast<std::int32_t>(things_.size()); }

private:
    struct Thing {
        engine::GameObject* object;
        const MoverItem* mover;     // a glider, or null for something that stays put
        engine::GameObject* moving; // the object the mover moves
        glm::vec3 base;             // where it stays put, or the glider's parent's place plus its offset
        float reachX, reachZ;       // half the touch box grown by the character's radius
        float weight;               // what touching it is worth to this bot
        float z;                    // for sorting: where it is along the track
    };
    /// A thing ahead alongside the character at a step of the look ahead, and where it is across the track then.
    struct Meeting {
        std::size_t thing;
        int step;
        float x, reachX, worth;
    };
    float plan(engine::Engine& e);

    Policy policy_;
    std::mt19937_64 rng_;
    std::vector<Thing> things_;
    std::vector<Meeting> meetings_; // of the last look ahead, kept for its memory
    std::array<std::array<float, kCells>, kSteps + 1> gain_{}; // worth of being at a place at a step
    std::size_t first_ = 0; // things behind the character are passed for good
    engine::GameObject* player_ = nullptr;
    float target_ = 0;      // the lateral place steered for
    float speed_ = 2.5f;    // forward speed, measured
    float lastZ_ = 0;
    int frame_ = 0;
    double nextTurn_ = 0;   // random: when to change lane next
};

} // namespace app::sim
