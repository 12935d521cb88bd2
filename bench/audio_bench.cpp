// The mixer's cost per 60 fps frame with 24 voices sounding (sync and 800 stereo frames at
// 48 kHz), and making every clip once, as a mixer does when it is made.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/procedural_clips.h"
#include "support/test_world.h"

namespace gw {
namespace {

constexpr int kRate = 48000;
constexpr int kFrameSamples = kRate / 60;

// 24 looped, spatial, pitched sources around a camera: engines, whines, winches, beepers.
std::string busySite() {
    const char* clips[] = {"engine_diesel", "engine_truck", "engine_light", "hydraulic", "winch", "beeper", "sand", "drum"};
    std::string s = R"([{"name":"Eye","position":[0,3,-12],"components":[{"type":"Camera"}]})";
    for (int i = 0; i < 24; ++i)
        s += R"(,{"name":"S)" + std::to_string(i) + R"(","position":[)" + std::to_string(i % 6 * 4 - 10) + ",0," +
             std::to_string(i / 6 * 5) + R"(],"components":[{"type":"AudioSource","fields":{"clip":")" + clips[i % 8] +
             R"(","loop":true,"playOnAwake":true,"spatial":true,"pitch":)" + std::to_string(0.8 + 0.07 * i) + "}}]}";
    return s + "]";
}

void BM_MixOneFrameOf24Voices(benchmark::State& state) {
    test::TestWorld w;
    w.scene("S", busySite());
    if (!w.start()) { state.SkipWithError("the scene did not start"); return; }
    Mixer mixer(kRate);
    std::vector<float> out(2 * kFrameSamples);
    for (auto _ : state) {
        mixer.sync(*w.engine);
        mixer.mix(out.data(), kFrameSamples);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = mixer.audibleCount();
}
BENCHMARK(BM_MixOneFrameOf24Voices)->Unit(benchmark::kMillisecond);

void BM_MakeEveryClip(benchmark::State& state) {
    for (auto _ : state) {
        Mixer mixer(kRate);
        benchmark::DoNotOptimize(&mixer);
    }
    state.counters["clips"] = static_cast<double>(clipNames().size());
}
BENCHMARK(BM_MakeEveryClip)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace gw
