// Replays: what recording costs a frame of the demo's levels (counters record_us = mean per
// frame, checkpoint_us = mean of the once-a-second state hash, frame_pct = record_us against a
// 1/60 s frame), and how fast a recorded level plays back headless (x_real_time = game
// seconds played per wall second).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_types.h"
#include "app/demo.h"
#include "app/replay.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/input/replay_recorder.h"

namespace gw {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Pairs of mode and level. Level 11 of mode 1 is free play, which ends when its count is full
// rather than at a level-complete panel.
const std::vector<app::DemoLevel> kLevels = {{1, 2}, {1, 8}, {1, 11}, {2, 6}};

// Plays each level through runDemo and times only the recorder's call, inside the eachFrame hook.
// The benchmark's own time covers the whole play, so the cost of recording is read from the
// counters.
void BM_RecordDemoLevels(benchmark::State& state) {
    Registry registry;
    registerAppTypes(registry);
    fs::path data = fs::temp_directory_path() / "groundwork-replay-bench";
    double recordSeconds = 0, checkpointSeconds = 0;
    std::size_t frames = 0, checkpoints = 0, bytes = 0;
    for (auto _ : state) {
        for (const app::DemoLevel& level : kLevels) {
            // Each level starts from an empty data folder, so settings saved by the level before
            // cannot carry over.
            fs::remove_all(data);
            Engine engine(registry);
            app::DemoOptions options;
            options.levels = {level};
            options.contentDir = GW_CONTENT_DIR;
            options.dataDir = data;
            ReplayRecorder recorder(ReplayHeader{}, {"DemoPlayer"});
            // runDemo calls this after an engine frame has run; returning false would stop the
            // level early.
            options.eachFrame = [&](Engine& e) {
                std::size_t before = recorder.writer().bytes().size();
                Clock::time_point began = Clock::now();
                recorder.frameDone(e, e.unscaledDeltaTime());
                double spent = std::chrono::duration<double>(Clock::now() - began).count();
                recordSeconds += spent;
                // A checkpoint is told by how much the frame added to the stream: 9 bytes count as
                // one, 8 do not. Its time goes into both sums, so record_us includes the
                // checkpoints.
                if (recorder.writer().bytes().size() - before > 8) {
                    checkpointSeconds += spent;
                    ++checkpoints;
                }
                ++frames;
                return true;
            };
            std::ostringstream out;
            app::runDemo(engine, options, out);
            // Takes the writer's whole size, so bytes_per_frame also spreads whatever was written
            // outside the timed calls.
            bytes += recorder.writer().bytes().size();
        }
    }
    fs::remove_all(data);
    double perFrame = frames ? recordSeconds / static_cast<double>(frames) : 0;
    state.counters["record_us"] = perFrame * 1e6;
    state.counters["checkpoint_us"] = checkpoints ? checkpointSeconds / static_cast<double>(checkpoints) * 1e6 : 0;
    // For example, 50 us a frame against 16,667 us gives 0.3.
    state.counters["frame_pct"] = perFrame / (1.0 / 60.0) * 100;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["bytes_per_frame"] = frames ? static_cast<double>(bytes) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_RecordDemoLevels)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Each level recorded once, then played back headless through the command.
void BM_ReplayHeadless(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / "groundwork-replay-bench-files";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The commands take a main-style argv, so the strings are held by value here and stay alive,
    // unmoved, while argv points into them. The printed output is dropped and only the exit code
    // comes back.
    auto run = [](auto command, std::vector<std::string> args) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        std::ostringstream out;
        return command(static_cast<int>(argv.size()), argv.data(), out);
    };
    std::vector<fs::path> files;
    double gameSeconds = 0;
    for (const app::DemoLevel& level : kLevels) {
        fs::path f = dir / ("level-" + std::to_string(level.mode) + "-" + std::to_string(level.level) + ".gwr");
        run(app::demo, {"groundwork", "demo", "--headless", "--content", GW_CONTENT_DIR, "--level",
                        std::to_string(level.mode) + ":" + std::to_string(level.level), "--record", f.string()});
        // The exit code of the recording run is not looked at; whether the file can be read back
        // decides if the benchmark goes on.
        auto read = readReplay(f);
        if (!read.replay) {
            state.SkipWithError(read.error.c_str());
            return;
        }
        // Game time is the sum of the recorded frame lengths, not the time the recording took.
        for (auto& frame : read.replay->frames) gameSeconds += frame.seconds;
        files.push_back(f);
    }
    double wall = 0;
    int matched = 0;
    for (auto _ : state) {
        Clock::time_point began = Clock::now();
        // Reset on each pass, and wall is overwritten, so the counters describe the last pass
        // alone. With four levels, matched is 4 when every playback returned 0.
        matched = 0;
        for (auto& f : files)
            matched += run(app::replay, {"groundwork", "replay", f.string(), "--headless", "--content", GW_CONTENT_DIR}) == 0;
        wall = std::chrono::duration<double>(Clock::now() - began).count();
    }
    fs::remove_all(dir);
    state.counters["matched"] = matched;
    state.counters["game_s"] = gameSeconds;
    // 240 game seconds played in 2 wall seconds give 120.
    state.counters["x_real_time"] = wall > 0 ? gameSeconds / wall : 0;
}
BENCHMARK(BM_ReplayHeadless)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
} // namespace gw
