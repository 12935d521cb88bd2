/*
 * Builds the sounds of working machines from sines, decays and noise, as buffers of floats at a
 * given rate. makeMachineClip picks a recipe by name; the recipe sizes its buffer in seconds,
 * turns each index into a time t, adds up its layers there and sets the level of the whole at the
 * end. Sine layers in the one-second loops run a whole number of cycles per second, so the last
 * sample leads back into the first. The two one-shots die away by decay instead.
 */
#include "platform/audio/machine_clips.h"

#include <cmath>

#include "platform/audio/synth.h"

namespace gw {

namespace {

using synth::kTau;

// Returns a count of samples, cutting off any fraction: 0.5 s at 44100 gives 22050. The rate must
// be positive, which makeMachineClip checks first.
size_t secondsOf(float seconds, int rate) { return static_cast<size_t>(seconds * static_cast<float>(rate)); }
float timeOf(size_t i, int rate) { return static_cast<float>(i) / static_cast<float>(rate); }

// makeMachineClip fills this by position, so a field moved or inserted here silently shifts the
// numbers of all three engines.
struct EngineTone {
    float firingHz;           // whole number
    int harmonics;
    float slope;              // harmonic amplitude 1 / h^slope
    float formantHz;          // harmonics near it are lifted (the exhaust's resonance)
    float pulse;              // depth of the firing pulse on the harmonics, 0..1
    float noise;              // share of the combustion noise
    float noiseHz;            // its upper band edge
    float whineHz;            // a steady high component (0 = none), whole number
    float whine;
    // Seeds the harmonics' wave table; the noise loop takes seed + 1.
    unsigned seed;
};

// Harmonics of the firing rate with a lifted formant, each firing a pulse of level and of
// band-passed noise, and an optional whine on top.
std::vector<float> engine(const EngineTone& e, int rate) {
    std::vector<float> amps(static_cast<size_t>(e.harmonics));
    for (int h = 1; h <= e.harmonics; ++h) {
        float f = e.firingHz * static_cast<float>(h);
        // The lift is 2.5 at formantHz and sinks to 1 far from it. For the diesel, harmonic 8 (224
        // Hz) gets 2.5 / 8^0.9, about 0.38, and harmonic 1 (28 Hz) about 1.18.
        float formant = 1.f + 1.5f * std::exp(-std::pow((f - e.formantHz) / (0.6f * e.formantHz), 2.f));
        amps[static_cast<size_t>(h - 1)] = formant / std::pow(static_cast<float>(h), e.slope);
    }
    std::vector<float> table = synth::waveTable(amps, e.seed);
    std::vector<float> noise = synth::noiseLoop(secondsOf(1, rate), rate, 80.f, e.noiseHz, e.seed + 1);
    // Sized from the noise loop, so noise[i] stays in range.
    std::vector<float> s(noise.size());
    for (size_t i = 0; i < s.size(); ++i) {
        float t = timeOf(i, rate);
        float cycle = e.firingHz * t - std::floor(e.firingHz * t);
        // cycle runs from 0 to 1 within one firing, so the pulse drops from 1 to about 0.007
        // before the next.
        float pulse = std::exp(-cycle * 5.f);
        // Half the firing rate must also be a whole number (28 gives 14): an odd rate would wrap
        // in mid-cycle, where the slope flips.
        float uneven = 0.25f * std::sin(kTau * e.firingHz * 0.5f * t);   // cylinders not firing quite alike
        float tone = synth::readTable(table, e.firingHz, i, rate) * (1.f - e.pulse + e.pulse * pulse);
        float whine = e.whineHz > 0 ? e.whine * std::sin(kTau * e.whineHz * t) : 0.f;
        // The 0.3 keeps some noise between firings: for the diesel its gain falls from 1.3 to
        // about 0.31.
        s[i] = tone + uneven + e.noise * 4.f * noise[i] * (0.3f + pulse) + whine;
    }
    synth::normalize(s, 0.7f);
    return s;
}

std::vector<float> hydraulic(int rate) {
    std::vector<float> hiss = synth::noiseLoop(secondsOf(1, rate), rate, 1200.f, 4000.f, 77);
    std::vector<float> s(hiss.size());
    for (size_t i = 0; i < s.size(); ++i) {
        float t = timeOf(i, rate);
        // The wobble, 0.8 to 1.2, acts on the three tones and leaves the hiss steady.
        float wobble = 1.f + 0.2f * std::sin(kTau * 5.f * t);
        s[i] = wobble * (0.5f * std::sin(kTau * 740.f * t) + 0.25f * std::sin(kTau * 1480.f * t + 0.7f) +
                         0.1f * std::sin(kTau * 2220.f * t + 1.9f)) + 1.2f * hiss[i];
    }
    synth::normalize(s, 0.6f);
    return s;
}

std::vector<float> winch(int rate) {
    std::vector<float> s(secondsOf(1, rate));
    synth::LowPass soften(900.f, rate);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = timeOf(i, rate);
        float motor = 0;
        // Odd harmonics at 1 / h approach a square wave: 120, 360, 600, 840 and 1080 Hz.
        for (int h = 1; h <= 9; h += 2) motor += std::sin(kTau * 120.f * static_cast<float>(h) * t) / static_cast<float>(h);
        // Position within one of 16 ticks a second. The ratchet's decay takes about 1 ms of each
        // 62.5 ms tick, so the clicks stay apart.
        float tick = 16.f * t - std::floor(16.f * t);
        float ratchet = std::exp(-tick * 60.f) * std::sin(kTau * 3100.f * t);
        s[i] = soften(motor) + 0.2f * std::sin(kTau * 960.f * t) + 0.35f * ratchet;
    }
    synth::normalize(s, 0.6f);
    return s;
}

std::vector<float> beeper(int rate) {
    std::vector<float> s(secondsOf(1, rate));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = timeOf(i, rate);
        // The buffer starts as zeros, so skipping the rest leaves the pause between beeps.
        if (t >= 0.4f) continue;
        // Rises and falls over 5 ms at the two ends of the beep; at t = 0.002 the gain is 0.4.
        float env = std::min(1.f, std::min(t, 0.4f - t) * 200.f);
        s[i] = env * (0.8f * std::sin(kTau * 1250.f * t) + 0.2f * std::sin(kTau * 3750.f * t));
    }
    synth::normalize(s, 0.6f);
    return s;
}

std::vector<float> drum(int rate) {
    std::vector<float> rumble = synth::noiseLoop(secondsOf(1, rate), rate, 40.f, 260.f, 91);
    std::vector<float> grit = synth::noiseLoop(secondsOf(1, rate), rate, 600.f, 2400.f, 92);
    std::vector<float> s(rumble.size());
    for (size_t i = 0; i < s.size(); ++i) {
        float t = timeOf(i, rate);
        float tumble = 0.6f + 0.4f * std::sin(kTau * 2.f * t);
        // Cutting off the negative half gives three bursts a second with gaps between; the square
        // below softens their edges.
        float slosh = std::max(0.f, std::sin(kTau * 3.f * t));
        s[i] = tumble * (3.f * rumble[i] + 0.3f * std::sin(kTau * 45.f * t)) + 1.5f * slosh * slosh * grit[i];
    }
    synth::normalize(s, 0.6f);
    return s;
}

std::vector<float> sand(int rate) {
    std::vector<float> pour = synth::noiseLoop(secondsOf(1, rate), rate, 350.f, 5000.f, 55);
    std::vector<float> s(pour.size());
    synth::Noise grains(56);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = timeOf(i, rate);
        float flow = 0.8f + 0.2f * std::sin(kTau * 7.f * t) * std::sin(kTau * 3.f * t);
        // The click takes its size from a second draw, as the one compared is always above 0.995.
        float crackle = grains.next() > 0.995f ? grains.next() : 0.f;
        s[i] = flow * pour[i] + 0.15f * crackle;
    }
    // The crackle's clicks are single samples; the loop stays seamless where none falls at the wrap.
    s.front() = s.back() = 0.5f * (s.front() + s.back());
    synth::normalize(s, 0.5f);
    return s;
}

std::vector<float> clank(int rate) {
    std::vector<float> s(secondsOf(0.5f, rate));
    const float partials[5][2] = {{410, 9}, {1130, 12}, {1870, 16}, {2650, 22}, {3420, 30}};   // Hz, decay per second
    synth::Noise noise(13);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = timeOf(i, rate);
        float v = 0;
        // Higher partials fade faster. The slowest, 410 Hz, is down to about 1% after the clip's
        // 0.5 s.
        for (auto& p : partials) v += std::sin(kTau * p[0] * t) * std::exp(-p[1] * t);
        v += noise.next() * std::exp(-t * 300.f);
        s[i] = v * std::min(1.f, t * 2000.f);
    }
    synth::normalize(s, 0.8f);
    return s;
}

std::vector<float> thud(int rate) {
    std::vector<float> s(secondsOf(0.45f, rate));
    synth::Noise noise(17);
    synth::LowPass dull(300.f, rate);
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = timeOf(i, rate);
        float hz = 45.f + 65.f * std::exp(-t * 18.f);
        // The pitch glides from 110 Hz toward 45 Hz, so the phase is summed step by step; sin(kTau
        // * hz * t) would also bend with the change in hz and sound too low.
        phase += kTau * hz / static_cast<float>(rate);
        float body = std::sin(phase) * std::exp(-t * 11.f);
        float hit = dull(noise.next()) * std::exp(-t * 60.f);
        s[i] = (body + 3.f * hit) * std::min(1.f, t * 1500.f);
    }
    synth::normalize(s, 0.9f);
    return s;
}

} // namespace

// Keep in step with makeMachineClip: clipNames() passes these names on, and the mixer makes its
// clips from that list alone.
std::vector<std::string> machineClipNames() {
    return {"engine_diesel", "engine_light", "engine_truck", "hydraulic", "winch", "beeper", "drum", "sand", "clank", "thud"};
}

// Names match exactly, and an unknown one falls through to an empty clip.
std::vector<float> makeMachineClip(const std::string& name, int rate) {
    if (rate <= 0) return {};
    if (name == "engine_diesel") return engine({28, 40, 0.9f, 220, 0.6f, 0.25f, 900, 0, 0, 101}, rate);
    if (name == "engine_light") return engine({50, 24, 1.2f, 400, 0.4f, 0.12f, 1600, 620, 0.12f, 202}, rate);
    if (name == "engine_truck") return engine({36, 32, 1.0f, 300, 0.5f, 0.2f, 1200, 2400, 0.04f, 303}, rate);
    if (name == "hydraulic") return hydraulic(rate);
    if (name == "winch") return winch(rate);
    if (name == "beeper") return beeper(rate);
    if (name == "drum") return drum(rate);
    if (name == "sand") return sand(rate);
    if (name == "clank") return clank(rate);
    if (name == "thud") return thud(rate);
    return {};
}

} // namespace gw
