// The tween phase alone: 10,000 running tweens advanced for a fixed number of frames. Each case
// runs as frames:20 and frames:120 so that an instruction count of the two runs, differenced and
// divided by 100 x 10,000, gives the cost of one tween in one frame without the setup.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/engine.h"
#include "support/test_world.h"

namespace gw {
namespace {

constexpr int kTweens = 10000;

std::string bareNodes(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + "{\"name\":\"N" + std::to_string(i) + "\"}";
    return s + "]";
}

// Runs the tween phase for state.range(0) frames after one frame that starts every tween.
void advanceFrames(benchmark::State& state, TweenManager& tweens) {
    tweens.advance(1.0 / 60, 1.0 / 60);
    for (auto _ : state)
        for (int f = 0; f < state.range(0); ++f) tweens.advance(1.0 / 60, 1.0 / 60);
    state.counters["tween_frames"] = static_cast<double>(state.range(0)) * kTweens;
}

void BM_TweenPhaseNodeMoves(benchmark::State& state) {
    test::TestWorld w;
    w.scene("S", bareNodes(kTweens));
    w.start();
    for (auto& r : w.engine->scene().roots) w.engine->tweens().moveLocal(*r, Vec3(5, 5, 5), 1e6f);
    advanceFrames(state, w.engine->tweens());
}
BENCHMARK(BM_TweenPhaseNodeMoves)->ArgName("frames")->Arg(20)->Arg(120)->Iterations(1)->Unit(benchmark::kMillisecond);

// Plain values behind pointers, all held by one node.
void BM_TweenPhaseFloatValues(benchmark::State& state) {
    test::TestWorld w;
    w.scene("S", bareNodes(1));
    w.start();
    std::vector<float> values(kTweens, 0.f);
    Node& owner = *w.engine->scene().roots.front();
    for (float& v : values) w.engine->tweens().value(owner, &v, 1, 1e6f);
    advanceFrames(state, w.engine->tweens());
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_TweenPhaseFloatValues)->ArgName("frames")->Arg(20)->Arg(120)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace gw
