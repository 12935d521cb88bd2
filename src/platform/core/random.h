#pragma once
// The engine's seeded random source: the same seed gives the same sequence on every run.
#include <cstdint>

namespace gw {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed) { state_ = seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull; }

    std::uint64_t next() {   // splitmix64
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float value() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }   // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * value(); }                          // [lo, hi)
    int range(int lo, int hiExclusive) {
        if (hiExclusive <= lo) return lo;
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hiExclusive - lo));
    }

private:
    std::uint64_t state_ = 0;
};

} // namespace gw
