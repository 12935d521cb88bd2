// The demo of the shipped levels, headless: the time it takes against the game time it plays
// (counters game_s, ratio = run time / game time) and the slowest frame (max_frame_ms, logic + physics).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/app_types.h"
#include "app/demo.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace gw {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void playDemo(benchmark::State& state, const std::vector<app::DemoLevel>& levels) {
    Registry registry;
    registerAppTypes(registry);
    fs::path data = fs::temp_directory_path() / "groundwork-demo-bench";
    double gameSeconds = 0, slowest = 0, wallSeconds = 0;
    int complete = 0;
    for (auto _ : state) {
        fs::remove_all(data);
        Engine engine(registry);
        app::DemoOptions options;
        options.levels = levels;
        options.contentDir = GW_CONTENT_DIR;
        options.dataDir = data;
        Clock::time_point last = Clock::now();
        // A level's first frame also builds its scene: it is loading, not a frame of play.
        options.eachFrame = [&](Engine& e) {
            Clock::time_point now = Clock::now();
            if (e.frameCount() > 1) slowest = std::max(slowest, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            return true;
        };
        std::ostringstream out;
        Clock::time_point began = Clock::now();
        auto results = app::runDemo(engine, options, out);
        wallSeconds = std::chrono::duration<double>(Clock::now() - began).count();
        gameSeconds = 0;
        complete = 0;
        for (auto& r : results) {
            gameSeconds += r.gameSeconds;
            complete += r.complete;
        }
    }
    fs::remove_all(data);
    state.counters["game_s"] = gameSeconds;
    state.counters["complete"] = complete;
    state.counters["max_frame_ms"] = slowest;
    state.counters["ratio"] = gameSeconds > 0 ? wallSeconds / gameSeconds : 0;
}

// Every level of both modes, one after another.
void BM_DemoAllLevels(benchmark::State& state) { playDemo(state, app::allDemoLevels()); }
BENCHMARK(BM_DemoAllLevels)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Free play alone: every machine on the snow site at once.
void BM_DemoFreePlay(benchmark::State& state) { playDemo(state, {{1, 11}}); }
BENCHMARK(BM_DemoFreePlay)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
} // namespace gw
