#pragma once
// The game's random numbers, seeded once (--seed) so a run can be replayed.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    /// An integer in [min, max) — max excluded; min when the range is empty.
    int range(int min, int max);
    /// A float in [min, max] — both included.
    float range(float min, float max);
    /// A float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 gen_;
};

} // namespace engine
