// Scene building from content files: the first build of a file (read, parse, prototype) and a
// build again from the kept prototype. Count instructions with callgrind around Engine::buildScene.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "platform/core/engine.h"
#include "support/test_world.h"

namespace gw {
namespace {

// 1,011 nodes: a root, 10 branches of 10 groups of 9 leaves, each group and leaf with a renderer.
std::string thousandNodeTree() {
    std::string s = "[{\"name\":\"Root\",\"children\":[";
    for (int a = 0; a < 10; ++a) {
        s += std::string(a ? "," : "") + "{\"name\":\"A\",\"children\":[";
        for (int b = 0; b < 10; ++b) {
            s += std::string(b ? "," : "") + "{\"name\":\"B\",\"components\":[{\"type\":\"MeshRenderer\"}],\"children\":[";
            for (int c = 0; c < 9; ++c)
                s += std::string(c ? "," : "") +
                     "{\"name\":\"C\",\"position\":[1,2,3],\"components\":[{\"type\":\"MeshRenderer\",\"fields\":{\"mesh\":\"cylinder\"}}]}";
            s += "]}";
        }
        s += "]}";
    }
    return s + "]}]";
}

// The same number of nodes, the groups made from one template.
void writeTemplatedTree(test::TestWorld& w) {
    std::string leaves;
    for (int c = 0; c < 9; ++c)
        leaves += std::string(c ? "," : "") +
                  "{\"name\":\"C\",\"position\":[1,2,3],\"components\":[{\"type\":\"MeshRenderer\",\"fields\":{\"mesh\":\"cylinder\"}}]}";
    w.templ("group", "{\"name\":\"B\",\"components\":[{\"type\":\"MeshRenderer\"}],\"children\":[" + leaves + "]}");
    std::string s = "[{\"name\":\"Root\",\"children\":[";
    for (int a = 0; a < 10; ++a) {
        s += std::string(a ? "," : "") + "{\"name\":\"A\",\"children\":[";
        for (int b = 0; b < 10; ++b) s += std::string(b ? "," : "") + "{\"name\":\"G\",\"template\":\"group\"}";
        s += "]}";
    }
    w.scene("S", s + "]}]");
}

// Each iteration is a new program start, so the scene file is read and parsed again.
void BM_SceneFirstBuild(benchmark::State& state) {
    test::TestWorld w;
    w.scene("T", "[]");
    w.scene("S", thousandNodeTree());
    for (auto _ : state) {
        state.PauseTiming();
        w.start("T");
        state.ResumeTiming();
        w.engine->loadScene("S");
        w.engine->frame(0);
    }
}
BENCHMARK(BM_SceneFirstBuild)->Unit(benchmark::kMillisecond);

void BM_SceneBuiltAgain(benchmark::State& state) {
    test::TestWorld w;
    w.scene("T", "[]");
    w.scene("S", thousandNodeTree());
    w.start("S");
    for (auto _ : state) {
        w.engine->loadScene("S");
        w.engine->frame(0);
    }
}
BENCHMARK(BM_SceneBuiltAgain)->Unit(benchmark::kMillisecond);

void BM_TemplatedSceneBuiltAgain(benchmark::State& state) {
    test::TestWorld w;
    w.scene("T", "[]");
    writeTemplatedTree(w);
    w.start("S");
    for (auto _ : state) {
        w.engine->loadScene("S");
        w.engine->frame(0);
    }
}
BENCHMARK(BM_TemplatedSceneBuiltAgain)->Unit(benchmark::kMillisecond);

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Growth of the process's peak resident size while a 10,000-node scene is read and built.
// Run it alone (--benchmark_filter) so that no earlier benchmark has raised the peak.
void BM_SceneTenThousandNodesPeakMemory(benchmark::State& state) {
    std::string nodes = "[";
    for (int i = 0; i < 10000; ++i)
        nodes += std::string(i ? "," : "") + "{\"name\":\"N" + std::to_string(i) + "\",\"position\":[" + std::to_string(i % 100) +
                 ",0," + std::to_string(i / 100) + "],\"components\":[{\"type\":\"MeshRenderer\",\"fields\":{\"mesh\":\"cube\"}}]}";
    nodes += "]";
    for (auto _ : state) {
        long before = peakKb();
        test::TestWorld w;
        w.scene("S", nodes);
        w.start();
        w.frame(10);
        state.counters["peak_MB"] = static_cast<double>(peakKb() - before) / 1024.0;
    }
}
BENCHMARK(BM_SceneTenThousandNodesPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace gw
