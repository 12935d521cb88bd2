// What a frame of each shipped level costs to draw at 1280x720 with Mesa's software renderer
// (llvmpipe, LP_NUM_THREADS=2 when unset), offscreen, at each picture quality: the demo player
// plays the level's first seconds and every third frame is drawn and finished. Counters: mean_ms
// and busiest_ms (the slowest drawn frame after the first few, which build the meshes), draws, shadow_casters and
// triangles (of the view, without the shadow map's) of the busiest frame, and scene_scale (the 3D
// scene's share of the window's width the quality draws it at). cpu_ms is the process's CPU time
// per drawn frame (all of the software renderer's threads): on a loaded machine it moves far less
// than the wall-clock figures, so it is the one to compare between builds.
// BM_LevelFrame/M:N/quality:Q, Q 0 low, 1 medium, 2 high (shadows on at 1 and 2).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/app_types.h"
#include "app/demo.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/input/screen_space.h"
#include "platform/render/render_quality.h"
#include "platform/render/renderer.h"
#include "platform/window/sdl_window.h"
#include "offscreen_gl.h"

namespace gw {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kPlaySeconds = 12;   // of each level's start that is drawn
constexpr int kWarmUp = 20;           // drawn frames that build meshes and textures first: not counted

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void levelFrame(benchmark::State& state, app::DemoLevel level, int quality) {
    SdlWindow window;
    Renderer renderer;
    if (!bench::openOffscreenRenderer(state, window, renderer)) return;
    Registry registry;
    registerAppTypes(registry);
    // Of this process alone: runs side by side must not remove each other's settings.
    fs::path data = fs::temp_directory_path() / ("groundwork-level-render-bench-" + std::to_string(getpid()));
    double total = 0, busiest = 0, cpu = 0;
    int drawn = 0, seen = 0;
    SceneStats busiestStats;
    for (auto _ : state) {
        fs::remove_all(data);
        Engine engine(registry);
        app::DemoOptions options;
        options.levels = {level};
        options.contentDir = GW_CONTENT_DIR;
        options.dataDir = data;
        options.levelLimit = kPlaySeconds;
        ScreenSpace screen = window.screen();
        Overlay overlay;
        options.eachFrame = [&](Engine& e) {
            if (e.store().getInt(kQualityKey, -1) != quality) e.store().setInt(kQualityKey, quality);
            if (e.frameCount() < 2 || e.frameCount() % 3 != 0) return true;
            fitCanvases(e, screen);
            Clock::time_point began = Clock::now();
            double cpuBegan = processCpuMs();
            renderer.render(e, screen, overlay, 3.f / 60.f);
            glFinish();
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
            double cpuMs = processCpuMs() - cpuBegan;
            window.swap();
            if (++seen <= kWarmUp) return true;
            total += ms;
            cpu += cpuMs;
            ++drawn;
            if (ms > busiest) { busiest = ms; busiestStats = renderer.sceneStats(); }
            return true;
        };
        std::ostringstream out;
        app::runDemo(engine, options, out);
    }
    fs::remove_all(data);
    state.counters["mean_ms"] = drawn ? total / drawn : 0;
    state.counters["busiest_ms"] = busiest;
    state.counters["cpu_ms"] = drawn ? cpu / drawn : 0;
    state.counters["draws"] = busiestStats.drawCalls;
    state.counters["shadow_casters"] = busiestStats.shadowCasters;
    state.counters["triangles"] = busiestStats.triangles;
    state.counters["scene_scale"] = window.screen().width > 0 ? renderer.scenePixels().width / window.screen().width : 0;
}

// One benchmark per level and quality.
bool registered = [] {
    for (const app::DemoLevel& l : app::allDemoLevels())
        for (int q = 0; q < 3; ++q) {
            std::string name = "BM_LevelFrame/" + std::to_string(l.mode) + ":" + std::to_string(l.level) + "/quality:" + std::to_string(q);
            benchmark::RegisterBenchmark(name.c_str(), [l, q](benchmark::State& s) { levelFrame(s, l, q); })
                ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        }
    return true;
}();

} // namespace
} // namespace gw
