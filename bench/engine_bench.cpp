// The engine's own costs: script hooks, tweens, routines, copies and scene building.
//
// Instruction counts: run one benchmark whole under callgrind and take the inclusive cost of the
// calls made from its timed loop to the function it runs once per iteration (Engine::frame,
// copyAndDestroy), divided by their number. Set-up and the first frame are left out, however
// often the benchmark library runs the set-up; collecting only inside Engine::frame would count
// the first frame of each run (all the first-frame hooks) as well.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "game/game_registry.h"
#include "platform/core/engine.h"
#include "support/test_world.h"

namespace gw {
namespace {

class Turner : public NodeScript {
public:
    Quat step = eulerToQuat(Vec3(0, 0.5f, 0));
    void update() override { node().setLocalRotation(node().localRotation() * step); }
};

class Waiter : public NodeScript {
public:
    void start() override { startRoutine(loop()); }
    Routine loop() {
        for (;;) co_await wait(1000);
    }
};

void registerBenchScripts(Registry& r) {
    r.add<Turner>("Turner");
    r.add<Waiter>("Waiter");
}

std::string manyNodes(int n, const std::string& component) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
        if (i) s += ",";
        s += "{\"name\":\"N" + std::to_string(i) + "\",\"position\":[" + std::to_string(i % 100) + ",0," + std::to_string(i / 100) + "]";
        if (!component.empty()) s += ",\"components\":[{\"type\":\"" + component + "\"}]";
        s += "}";
    }
    return s + "]";
}

// 1,000 nodes in a tree: 10 branches of 10 groups of 10 leaves, each with a renderer.
std::string treeOf1000() {
    std::string s = "[{\"name\":\"Root\",\"children\":[";
    int count = 1;
    for (int a = 0; a < 10; ++a) {
        s += std::string(a ? "," : "") + "{\"name\":\"A\",\"children\":[";
        for (int b = 0; b < 10; ++b) {
            s += std::string(b ? "," : "") + "{\"name\":\"B\",\"components\":[{\"type\":\"MeshRenderer\"}],\"children\":[";
            for (int c = 0; c < 9; ++c) s += std::string(c ? "," : "") + "{\"name\":\"C\",\"position\":[1,2,3],\"components\":[{\"type\":\"MeshRenderer\",\"fields\":{\"mesh\":\"cylinder\"}}]}";
            s += "]}";
            count += 10;
        }
        s += "]}";
        count += 1;
    }
    (void)count;
    return s + "]}]";
}

void BM_TenThousandScriptsTurningTheirNode(benchmark::State& state) {
    test::TestWorld w(registerBenchScripts);
    w.scene("S", manyNodes(10000, "Turner"));
    w.start();
    for (auto _ : state) w.frame();
}
BENCHMARK(BM_TenThousandScriptsTurningTheirNode)->Unit(benchmark::kMillisecond);

void BM_TenThousandTweens(benchmark::State& state) {
    test::TestWorld w;
    w.scene("S", manyNodes(10000, ""));
    w.start();
    std::vector<Node*> nodes;
    for (auto& r : w.engine->scene().roots) nodes.push_back(r.get());
    for (Node* n : nodes) w.engine->tweens().moveLocal(*n, Vec3(5, 5, 5), 1e6f);
    for (auto _ : state) w.frame();
}
BENCHMARK(BM_TenThousandTweens)->Unit(benchmark::kMillisecond);

void BM_ThousandWaitingRoutines(benchmark::State& state) {
    test::TestWorld w(registerBenchScripts);
    w.scene("S", "[{\"name\":\"Holder\"}]");
    w.start();
    Node* holder = w.node("/Holder");
    for (int i = 0; i < 1000; ++i) holder->add<Waiter>();
    w.frame();
    for (auto _ : state) w.engine->frame(1.0 / 60);
}
BENCHMARK(BM_ThousandWaitingRoutines)->Unit(benchmark::kMicrosecond);

// One copy and destroy, kept out of line so that instruction counts can be taken around it:
// valgrind --tool=callgrind --toggle-collect='*copyAndDestroy*' gw_bench --benchmark_filter=CopyAndDestroy
[[gnu::noinline]] void copyAndDestroy(Engine& engine, Node& original) {
    Node* copy = engine.instantiate(original);
    engine.destroy(copy);
    engine.frame(0);   // frees it at the end of the frame
}

void BM_CopyAndDestroyThousandNodeSubtree(benchmark::State& state) {
    test::TestWorld w;
    w.scene("S", treeOf1000());
    w.start();
    Node* root = w.node("/Root");
    for (auto _ : state) copyAndDestroy(*w.engine, *root);
}
BENCHMARK(BM_CopyAndDestroyThousandNodeSubtree)->Unit(benchmark::kMillisecond);

void BM_BuildThousandNodeSceneFromJson(benchmark::State& state) {
    test::TestWorld w;
    w.scene("S", treeOf1000());
    w.scene("T", "[]");
    w.start("T");
    for (auto _ : state) {
        w.engine->loadScene("S");
        w.engine->frame(0);
    }
}
BENCHMARK(BM_BuildThousandNodeSceneFromJson)->Unit(benchmark::kMillisecond);

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Peak memory of a 10,000-node scene, as the growth of the process's peak resident size.
void BM_PeakMemoryOfTenThousandNodes(benchmark::State& state) {
    for (auto _ : state) {
        long before = peakKb();
        test::TestWorld w;
        w.scene("S", manyNodes(10000, "MeshRenderer"));
        w.start();
        w.frame(10);
        state.counters["peak_MB"] = static_cast<double>(peakKb() - before) / 1024.0;
    }
}
BENCHMARK(BM_PeakMemoryOfTenThousandNodes)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace gw
