/*
 * Computes the game's general sounds, from clicks and a horn to the music, and joins them with the
 * machines' clips under one set of names. makeClip finds the recipe for a name and hands names it
 * does not know to makeMachineClip, while clipNames lists both groups for the mixer to build from.
 * Levels are fixed by the constants in each recipe, with no normalising step, so a layer added or
 * raised can push a clip past full scale.
 */
#include "platform/audio/procedural_clips.h"

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "platform/audio/machine_clips.h"
#include "platform/audio/synth.h"

namespace gw {

namespace {

constexpr float kTau = 6.28318530718f;

// A small deterministic noise source, so clips are the same on every run.
struct Noise {
    // Must not be zero: the shifts and xors below would then give zero forever.
    std::uint32_t state = 0x9e3779b9u;
    float next() {
        state ^= state << 13; state ^= state >> 17; state ^= state << 5;
        // Maps the 32-bit state to -1..1 by dividing by 2^31 and subtracting 1.
        return static_cast<float>(state) / 2147483648.f - 1.f;
    }
};

std::vector<float> click(int rate) {
    std::vector<float> s(static_cast<size_t>(rate * 0.05));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        // The sine starts at zero, so no attack is needed, and after 50 ms the decay leaves about
        // 1%.
        s[i] = 0.6f * std::sin(kTau * 1800.f * t) * std::exp(-t * 90.f);
    }
    return s;
}

// Whole numbers of cycles per second make a 1 s clip loop without a seam.
std::vector<float> motor(int rate) {
    std::vector<float> s(static_cast<size_t>(rate));
    Noise noise;
    float phases[6];
    // Scattered phases keep the six rumble tones from rising together at the start. Each tone
    // still closes its loop, since only its frequency has to be whole.
    for (float& p : phases) p = kTau * noise.next();
    const float rumbleHz[6] = {7, 11, 13, 17, 19, 23};
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        float firing = 0.5f + 0.5f * std::sin(kTau * 24.f * t);           // cylinder pulses
        float low = 0;                                                    // a periodic rumble
        for (int k = 0; k < 6; ++k) low += 0.05f * std::sin(kTau * rumbleHz[k] * t + phases[k]);
        float hum = 0.45f * std::sin(kTau * 48.f * t) + 0.25f * std::sin(kTau * 96.f * t + 0.3f) +
                    0.12f * std::sin(kTau * 144.f * t + 1.1f);
        // At most 0.5 * (0.82 + 0.8 * 0.3), about 0.53, so the sum stays within full scale.
        s[i] = 0.5f * (hum * (0.6f + 0.4f * firing * firing) + 0.8f * low);
    }
    return s;
}

std::vector<float> crane(int rate) {
    std::vector<float> s(static_cast<size_t>(rate));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        // 6 Hz, whole like the tones it shapes, so the swell also meets itself at the wrap.
        float wobble = 1.f + 0.15f * std::sin(kTau * 6.f * t);
        s[i] = 0.3f * wobble * (0.6f * std::sin(kTau * 220.f * t) + 0.3f * std::sin(kTau * 440.f * t) +
                                0.15f * std::sin(kTau * 660.f * t + 0.5f)) +
               0.15f * std::sin(kTau * 55.f * t);
    }
    return s;
}

std::vector<float> horn(int rate) {
    std::vector<float> s(static_cast<size_t>(rate * 0.9));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        // Rises over 25 ms and falls over the last 83 ms; the 0.9 must match the clip's length
        // above.
        float env = std::min(1.f, t * 40.f) * std::min(1.f, (0.9f - t) * 12.f);
        float v = 0;
        for (float f : {311.f, 392.f})
            for (int h = 1; h <= 4; ++h) v += std::sin(kTau * f * h * t) / static_cast<float>(h);
        // Two notes of four harmonics reach at most about 4.17, which 0.22 brings to 0.92.
        s[i] = 0.22f * env * v;
    }
    return s;
}

// Four soft chords of 4 s each under a bell melody (16 s). Every chord swells and fades within
// its own 4 s and every bell starts from silence, so the loop has no seam.
std::vector<float> music(int rate) {
    const float chords[4][3] = {{261.63f, 329.63f, 392.00f}, {220.00f, 261.63f, 329.63f},
                                {174.61f, 220.00f, 261.63f}, {196.00f, 246.94f, 293.66f}};
    const float bells[8] = {523.25f, 659.25f, 587.33f, 523.25f, 440.00f, 523.25f, 493.88f, 392.00f};
    std::vector<float> s(static_cast<size_t>(rate * 16));
    // Called with frequency times seconds, without the kTau that std::sin needs.
    synth::SineTable sine;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        // Late in the clip the phase passes 10000 cycles, where a float moves in steps of about
        // 0.001 cycle; double keeps the tones smooth.
        double td = static_cast<double>(i) / rate;
        // At t = 9 this is bar 2, one second in. The remainder also keeps the index in range
        // should t round up to 16.
        int bar = static_cast<int>(t / 4.f) % 4;
        float tb = std::fmod(t, 4.f);
        float pad_env = std::sin(3.14159265f * tb / 4.f);
        float v = 0;
        for (float f : chords[bar]) v += sine(f * 0.5 * td) + 0.3f * sine(f * td);
        v *= 0.06f * pad_env;
        int note = static_cast<int>(t / 2.f) % 8;
        float tn = std::fmod(t, 2.f);
        // The tone's phase runs on across notes, so each note rises from zero over 5 ms to hide
        // the jump; the one before has decayed to under 1% by then.
        v += 0.12f * sine(bells[note] * td) * std::exp(-tn * 2.5f) * std::min(1.f, tn * 200.f);
        s[i] = v;
    }
    return s;
}

// A bell: a note and its octave, struck and fading.
float bell(const synth::SineTable& sine, float hz, float t) {
    // Silent before its strike, which lets notes() add up every note at every moment.
    if (t < 0) return 0;
    return (sine(hz * t) + 0.3f * sine(2.f * hz * t)) * std::exp(-t * 4.f) * std::min(1.f, t * 400.f);
}

std::vector<float> tap(int rate) {
    std::vector<float> s(static_cast<size_t>(rate * 0.04));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        // Starts over 0.25 ms and is down to about 0.2% when the clip ends.
        s[i] = 0.45f * std::sin(kTau * 2400.f * t) * std::exp(-t * 160.f) * std::min(1.f, t * 4000.f);
    }
    return s;
}

// Notes struck one after another, `gap` seconds apart, with an optional tone under them.
std::vector<float> notes(int rate, float seconds, std::initializer_list<float> hz, float gap, float underHz) {
    std::vector<float> s(static_cast<size_t>(rate * seconds));
    synth::SineTable sine;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        float v = 0;
        float at = 0;
        // Each note rings on under the next. Four notes 0.15 s apart strike at 0, 0.15, 0.3 and
        // 0.45 s, so the clip must be longer than the last strike.
        for (float f : hz) { v += bell(sine, f, t - at); at += gap; }
        if (underHz > 0) v += 0.5f * sine(underHz * t) * std::exp(-t * 2.f) * std::min(1.f, t * 100.f);
        // Fades the last 50 ms, as bells may still ring there: the second note of "unlock" is at
        // about 15% when its 0.6 s are up.
        float tail = std::min(1.f, (seconds - t) * 20.f);
        s[i] = 0.22f * v * tail;
    }
    return s;
}

} // namespace

bool isKnownClip(const std::string& name) {
    auto names = clipNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A name makeClip handles but this list lacks is never made by the mixer, which then warns and
// plays silence for it.
std::vector<std::string> clipNames() {
    std::vector<std::string> names = {"click", "motor", "crane", "horn", "music", "tap", "unlock", "complete", "gameover"};
    for (auto& n : machineClipNames()) names.push_back(n);
    return names;
}

std::vector<float> makeClip(const std::string& name, int rate) {
    // Stops a rate of zero or below before it becomes a buffer size or a divisor.
    if (rate <= 0) return {};
    if (name == "click") return click(rate);
    if (name == "motor") return motor(rate);
    if (name == "crane") return crane(rate);
    if (name == "horn") return horn(rate);
    if (name == "music") return music(rate);
    if (name == "tap") return tap(rate);
    if (name == "unlock") return notes(rate, 0.6f, {659.25f, 987.77f}, 0.12f, 0);
    if (name == "complete") return notes(rate, 1.4f, {523.25f, 659.25f, 783.99f, 1046.5f}, 0.15f, 0);
    if (name == "gameover") return notes(rate, 1.3f, {392.f, 329.63f, 261.63f}, 0.25f, 98.f);
    // A name unknown there too comes back as an empty clip.
    return makeMachineClip(name, rate);
}

} // namespace gw
