#pragma once
// Building blocks of the procedural clips: a deterministic noise source, a one-pole filter,
// seamless noise loops and one-period wave tables read at whole-number frequencies (which
// makes a clip of whole seconds loop without a seam).
#include <cstdint>
#include <functional>
#include <vector>

namespace gw::synth {

constexpr float kTau = 6.28318530718f;

// xorshift noise in -1..1, the same sequence on every run for a seed.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed = 0x9e3779b9u) : state(seed ? seed : 1u) {}
    float next() {
        state ^= state << 13; state ^= state >> 17; state ^= state << 5;
        return static_cast<float>(state) / 2147483648.f - 1.f;
    }
};

// One-pole low-pass at `cutoffHz`.
struct LowPass {
    float a = 1, y = 0;
    LowPass(float cutoffHz, int rate);
    float operator()(float x) { y += a * (x - y); return y; }
};

// `frames` samples of noise band-passed between lowHz and highHz, whose end runs into its start.
std::vector<float> noiseLoop(size_t frames, int rate, float lowHz, float highHz, std::uint32_t seed);

// One period of a waveform given as amplitude per harmonic (index 0 = fundamental) and a phase each.
std::vector<float> waveTable(const std::vector<float>& amplitudes, std::uint32_t seed, size_t size = 4096);
// The table read at `hz` cycles per second at sample i (hz whole for a seamless 1 s loop).
float readTable(const std::vector<float>& table, float hz, size_t i, int rate);

// sin(2π · cycles) from a table: the same to 1e-6, several times faster for long clips.
class SineTable {
public:
    SineTable();
    float operator()(double cycles) const;

private:
    std::vector<float> table_;
};

// Scales the clip so that its largest magnitude is `peak`.
void normalize(std::vector<float>& s, float peak);

} // namespace gw::synth
