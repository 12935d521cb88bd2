// Well construction with 300 pieces: the cost of one frame while the well is being built (one
// piece copied every 0.5 s, its scale and move tweens, the heap's shrink tween, and the engine's
// frame over a scene that grows to 600 site children).
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "game/game_registry.h"
#include "platform/core/engine.h"
#include "tasks/well_construction.h"

namespace gw {
namespace {

constexpr int kPieces = 300;

std::string wellScene() {
    std::string site = R"({"name":"Site","tag":"Well","position":[20,0,0],"children":[)";
    for (int i = 0; i < kPieces; ++i) {
        const int course = i / 20, slot = i % 20;
        site += std::string(i ? "," : "") + R"({"name":"Stone","position":[)" + std::to_string(slot * 0.3f) + "," +
                std::to_string(course * 0.5f) + R"(,0],"rotation":[0,)" + std::to_string(slot * 18) +
                R"(,0],"scale":[0.5,0.5,1.2],"components":[{"type":"MeshRenderer","fields":{"color":[0.6,0.6,0.55,1]}}]})";
    }
    site += "]}";
    return R"({"name":"Bench","nodes":[
      {"name":"Heap","scale":[3,1.5,3],"components":[{"type":"MeshRenderer","fields":{"mesh":"cone"}},
        {"type":"WellConstruction","fields":{"placingPrefab":"/Brick","isAllow":true}}]},
      {"name":"Brick","components":[{"type":"MeshRenderer"}]},
      {"name":"Marker","tag":"Blinking"},)" +
           site + "]}";
}

class WellWorld {
public:
    WellWorld() {
        registerGameTypes(registry_);
        dir_ = std::filesystem::temp_directory_path() / "gw-well-bench";
        std::filesystem::create_directories(dir_ / "data");
        std::ofstream(dir_ / "scenes.json") << R"({"scenes":["Bench"]})";
        std::ofstream(dir_ / "Bench.json") << wellScene();
        engine_ = std::make_unique<Engine>(registry_);
    }
    ~WellWorld() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A fresh scene whose heap has just met the site.
    void startBuilding() {
        BootOptions o;
        o.contentDir = dir_;
        o.dataDir = dir_ / "data";
        engine_->boot(o);
        engine_->frame(1.0 / 60);
        well_ = engine_->findScript<WellConstruction>();
        well_->onTriggerEnter(*engine_->find("/Site"));
    }
    bool building() const { return well_->current < kPieces; }
    void frame() { engine_->frame(1.0 / 60); }

private:
    Registry registry_;
    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
    WellConstruction* well_ = nullptr;
};

void BM_WellConstructionFrame(benchmark::State& state) {
    WellWorld world;
    world.startBuilding();
    for (auto _ : state) {
        if (!world.building()) {
            state.PauseTiming();
            world.startBuilding();
            state.ResumeTiming();
        }
        world.frame();
    }
}
BENCHMARK(BM_WellConstructionFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace gw
