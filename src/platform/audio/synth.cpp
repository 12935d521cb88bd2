/*
 * Generates and shapes raw sample material for clips. Noise is filtered to a band and crossfaded
 * into a loop; tones come from a wave table built once and then read by interpolation at any
 * frequency. The seeds make both repeatable.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace gw::synth {

LowPass::LowPass(float cutoffHz, int rate) {
    // The step that gives the cutoff at this rate: 1000 Hz at 48000 gives a = 0.123.
    a = 1.f - std::exp(-kTau * cutoffHz / static_cast<float>(rate));
}

std::vector<float> noiseLoop(size_t frames, int rate, float lowHz, float highHz, std::uint32_t seed) {
    // At most 50 ms and a quarter of the loop: 48000 frames at 48 kHz fade over 2400.
    size_t fade = std::min(frames / 4, static_cast<size_t>(rate / 20));
    Noise noise(seed);
    LowPass high(highHz, rate), low(lowHz, rate);
    std::vector<float> raw(frames + fade);
    for (float& x : raw) {
        float h = high(noise.next());
        x = h - low(h);
    }
    // The tail continues the first `fade` samples, so the wrap is as smooth as any other step.
    std::vector<float> s(raw.begin(), raw.begin() + static_cast<long>(frames));
    for (size_t i = 0; i < fade; ++i) {
        float w = static_cast<float>(i) / static_cast<float>(fade);
        // At i = 0 this is raw[frames], the sample that followed the loop's last one; by the end
        // of the fade it is nearly all raw[i].
        s[i] = raw[i] * w + raw[frames + i] * (1.f - w);
    }
    return s;
}

std::vector<float> waveTable(const std::vector<float>& amplitudes, std::uint32_t seed, size_t size) {
    Noise noise(seed);
    std::vector<float> table(size, 0.f);
    for (size_t h = 0; h < amplitudes.size(); ++h) {
        // Drawn even for a silent harmonic, so muting one leaves the phases of the later ones
        // unchanged.
        float phase = kTau * noise.next();
        if (amplitudes[h] == 0) continue;
        for (size_t i = 0; i < size; ++i)
            table[i] += amplitudes[h] * std::sin(kTau * static_cast<float>(h + 1) * static_cast<float>(i) / static_cast<float>(size) + phase);
    }
    return table;
}

float readTable(const std::vector<float>& table, float hz, size_t i, int rate) {
    double cycles = static_cast<double>(hz) * static_cast<double>(i) / rate;
    double at = (cycles - std::floor(cycles)) * static_cast<double>(table.size());
    // The table must not be empty. The neighbour index wraps too, so the last entry blends into
    // the first.
    size_t k = static_cast<size_t>(at) % table.size();
    float frac = static_cast<float>(at - std::floor(at));
    return table[k] + (table[(k + 1) % table.size()] - table[k]) * frac;
}

SineTable::SineTable() : table_(4097) {
    for (size_t i = 0; i < table_.size(); ++i) table_[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979 * static_cast<double>(i) / 4096.0));
}

float SineTable::operator()(double cycles) const {
    double at = (cycles - std::floor(cycles)) * 4096.0;
    size_t k = static_cast<size_t>(at);
    // A tiny negative input can round up to a full cycle, at = 4096; entry 4095 with frac 1 then
    // reads the closing entry.
    if (k >= 4096) k = 4095;
    float frac = static_cast<float>(at - static_cast<double>(k));
    return table_[k] + (table_[k + 1] - table_[k]) * frac;
}

void normalize(std::vector<float>& s, float peak) {
    float top = 0;
    for (float x : s) top = std::max(top, std::abs(x));
    // A silent or empty clip stays as it is; scaling would divide by zero.
    if (top <= 0) return;
    for (float& x : s) x *= peak / top;
}

} // namespace gw::synth
