#pragma once
// Captured sound for the audio tests: records engine frames through the headless capture into a
// WAV file, reads it back, and measures it (level, peak, zero crossings, the level of one tone).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/audio_capture.h"
#include "platform/core/engine.h"

namespace gw::audio_test {

// A stereo 16-bit capture as read from its file.
struct Sound {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<float> left, right;

    size_t frames() const { return left.size(); }
    float peak() const {
        float p = 0;
        for (size_t i = 0; i < frames(); ++i) p = std::max({p, std::abs(left[i]), std::abs(right[i])});
        return p;
    }
    // (left + right) / 2 over [from, to) seconds.
    std::vector<float> mono(double from = 0, double to = 1e9) const {
        // Clamped before the cast: `to` may stand for "the end" and overflow a 32-bit size_t.
        auto index = [&](double t) { return static_cast<size_t>(std::clamp(t * rate, 0.0, static_cast<double>(frames()))); };
        size_t a = index(from), b = index(to);
        std::vector<float> m;
        for (size_t i = a; i < b; ++i) m.push_back(0.5f * (left[i] + right[i]));
        return m;
    }
};

inline float rms(const std::vector<float>& s) {
    double sum = 0;
    for (float x : s) sum += static_cast<double>(x) * x;
    return s.empty() ? 0.f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}
inline float decibels(float level) { return 20.f * std::log10(std::max(level, 1e-9f)); }
inline float peakOf(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::abs(x));
    return p;
}

// Sign changes per second.
inline float zeroCrossingRate(const std::vector<float>& s, int rate) {
    if (s.size() < 2) return 0;
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
    return static_cast<float>(n) * static_cast<float>(rate) / static_cast<float>(s.size());
}

// Amplitude of the sine at `hz` in the signal (Goertzel over all of it).
inline float toneLevel(const std::vector<float>& s, int rate, float hz) {
    double w = 2 * 3.14159265358979 * hz / rate, c = 2 * std::cos(w), s1 = 0, s2 = 0;
    for (float x : s) {
        double s0 = x + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return s.empty() ? 0.f : static_cast<float>(2 * std::sqrt(std::max(0.0, power)) / static_cast<double>(s.size()));
}
// The strongest tone between lowHz and highHz, in 1 Hz steps.
inline float bandPeak(const std::vector<float>& s, int rate, float lowHz, float highHz) {
    float best = 0;
    for (float f = lowHz; f <= highHz; f += 1.f) best = std::max(best, toneLevel(s, rate, f));
    return best;
}

inline std::uint32_t read32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline std::uint16_t read16(const std::vector<unsigned char>& b, size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

// Reads a 44-byte-header PCM WAV as the capture writes it; an empty Sound when it is not one.
inline Sound readWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Sound s;
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt ")
        return s;
    s.channels = read16(b, 22);
    s.rate = static_cast<int>(read32(b, 24));
    s.bits = read16(b, 34);
    std::uint32_t bytes = read32(b, 40);
    if (read32(b, 4) != 36 + bytes || b.size() != 44 + bytes || s.channels != 2 || s.bits != 16) return s;
    for (size_t at = 44; at + 3 < b.size(); at += 4) {
        s.left.push_back(static_cast<float>(static_cast<std::int16_t>(read16(b, at))) / 32767.f);
        s.right.push_back(static_cast<float>(static_cast<std::int16_t>(read16(b, at + 2))) / 32767.f);
    }
    return s;
}

// Frames of 1/60 s run with the capture hooked; the WAV read back.
template <class Step>
Sound record(Engine& engine, const std::filesystem::path& file, double seconds, Step eachFrame) {
    app::AudioCapture capture;
    std::string error;
    EXPECT_TRUE(capture.start(engine, file, &error)) << error;
    int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) {
        eachFrame(i / 60.0);
        engine.frame(1.0 / 60.0);
    }
    EXPECT_TRUE(capture.finish(engine));
    return readWav(file);
}
inline Sound record(Engine& engine, const std::filesystem::path& file, double seconds) {
    return record(engine, file, seconds, [](double) {});
}

} // namespace gw::audio_test
