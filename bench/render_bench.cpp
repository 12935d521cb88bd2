// The busiest gameplay frame at 1280x720 with Mesa's software renderer (llvmpipe), offscreen:
// the fixture work site (tests/platform/render/fixture, scene Work) with 8 more excavators, 8 more
// trucks, 30 more cones and rain, smoke and dust in the air: about 400 draws and 2000
// particles, plus the UI. Run with LP_NUM_THREADS=2 for the two-core figure (set when unset).
// GW_BENCH_CONTENT and GW_BENCH_SCENE point it at other content (e.g. content/ GamePlay).
#include <cstdlib>
#include <ctime>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "game/game_registry.h"
#include "platform/core/components.h"
#include "platform/core/engine.h"
#include "platform/input/screen_space.h"
#include "platform/render/renderer.h"
#include "platform/window/sdl_window.h"
#include "offscreen_gl.h"

#include <SDL.h>

namespace gw {
namespace {

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// Copies of the site's machines in a grid, and weather.
void crowd(Engine& engine) {
    Node* excavator = engine.find("/Excavator");
    Node* truck = engine.find("/Truck");
    Node* cone = engine.find("/Cone");
    for (int i = 0; i < 8; ++i) {
        Vec3 at(-30.f + 8.f * i, 0, 18.f + 6.f * (i % 2));
        if (excavator) engine.instantiate(*excavator, at, eulerToQuat({0, 20.f * i, 0}));
        if (truck) engine.instantiate(*truck, at + Vec3(0, 0, 12), eulerToQuat({0, -15.f * i, 0}));
    }
    for (int i = 0; cone && i < 30; ++i) engine.instantiate(*cone, Vec3(-12.f + 1.5f * i, 0.5f, -6), Quat(1, 0, 0, 0));
    Node* rain = engine.createNode("Rain");
    rain->add<Particles>()->preset = "rain";
    for (int i = 0; i < 4; ++i) {
        Node* dust = engine.createNode("Dust");
        dust->setPosition(Vec3(-6.f + 4.f * i, 0.5f, 4));
        dust->add<Particles>()->preset = i % 2 ? "dust" : "sand";
    }
}

void BM_BusiestGameplayFrame(benchmark::State& state) {
    SdlWindow window;
    Renderer renderer;
    if (!bench::openOffscreenRenderer(state, window, renderer)) return;
    Registry registry;
    registerGameTypes(registry);
    Engine engine(registry);
    BootOptions boot;
    boot.contentDir = envOr("GW_BENCH_CONTENT", std::string(GW_TEST_DIR) + "/platform/render/fixture");
    boot.startScene = envOr("GW_BENCH_SCENE", "Work");
    boot.dataDir = std::filesystem::temp_directory_path() / "gw-render-bench";
    if (!engine.boot(boot)) { state.SkipWithError("content did not load"); return; }
    if (!std::getenv("GW_BENCH_SCENE")) crowd(engine);
    ScreenSpace screen = window.screen();
    Overlay overlay;
    for (int i = 0; i < 90; ++i) {                  // particles fill the air
        engine.frame(1.0 / 60.0);
        fitCanvases(engine, screen);
        renderer.render(engine, screen, overlay, 1.f / 60.f);
    }
    glFinish();
    std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        engine.frame(1.0 / 60.0);
        fitCanvases(engine, screen);
        renderer.render(engine, screen, overlay, 1.f / 60.f);
        glFinish();
        window.swap();
    }
    // Processor time of the whole process (main thread + llvmpipe's threads) per frame: with
    // two cores to itself the frame takes about half of it, whatever else the machine runs.
    double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    state.counters["cpu_ms_per_frame"] = 1000.0 * cpu / static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = renderer.sceneStats().drawCalls;
    state.counters["triangles"] = renderer.sceneStats().triangles;
    state.counters["particles"] = renderer.sceneStats().particles;
    engine.shutdown(false);
    std::filesystem::remove_all(boot.dataDir);
}
BENCHMARK(BM_BusiestGameplayFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
} // namespace gw

namespace gw {
namespace {

// The stretch of the offscreen scene onto a 1280x720 window alone, at scene scale
// state.range(0) / 100: what drawing the scene below the window's size adds per frame.
void BM_SceneStretch(benchmark::State& state) {
    SdlWindow window;
    Renderer renderer;
    if (!bench::openOffscreenRenderer(state, window, renderer)) return;
    SceneTarget target;
    std::string error;
    if (!target.init(GlslTarget::Desktop330, &error)) { state.SkipWithError(error.c_str()); return; }
    ScreenSpace screen = window.screen();
    const int width = static_cast<int>(screen.width), height = static_cast<int>(screen.height);
    ScenePixels pixels = scaledScenePixels(width, height, static_cast<float>(state.range(0)) / 100.f);
    if (!target.begin(pixels.width, pixels.height)) { state.SkipWithError("no offscreen target"); return; }
    glClearColor(0.3f, 0.5f, 0.8f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    target.present(width, height);
    glFinish();
    for (auto _ : state) {
        target.begin(pixels.width, pixels.height);
        target.present(width, height);
        glFinish();
    }
}
BENCHMARK(BM_SceneStretch)->Arg(60)->Arg(85)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace gw
