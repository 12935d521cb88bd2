#include "platform/input/replay_recorder.h"

#include <cmath>
#include <ctime>

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/input/screen_space.h"

namespace gw {

ReplayHeader sessionHeader(const BootOptions& boot, const ScreenSpace& screen, const std::string& kind) {
    ReplayHeader h;
    h.content = contentHash(boot.contentDir);
    h.seed = boot.seed;
    h.kind = kind;
    h.scene = boot.startScene;
    h.mode = boot.mode.value_or(0);
    h.screenWidth = screen.width;
    h.screenHeight = screen.height;
    h.screenScale = screen.scale;
    std::ifstream in(boot.dataDir / "settings.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    h.settings = text.str();
    return h;
}

ReplayRecorder::ReplayRecorder(const ReplayHeader& header, std::set<std::string> skippedScripts)
    : writer_(header), hasher_(std::move(skippedScripts)) {}

void ReplayRecorder::frameDone(Engine& engine, double seconds) {
    if (ended_) return;
    writer_.frame(seconds);
    double t = engine.time();
    auto second = static_cast<std::uint32_t>(t > 0 ? std::floor(t) : 0);
    if (second > lastSecond_) {
        lastSecond_ = second;
        writer_.checkpoint(table_.take(hasher_.state(engine), second));
    }
}

void ReplayRecorder::end(Engine& engine) {
    if (ended_) return;
    double t = engine.time();
    auto second = static_cast<std::uint32_t>(t > 0 ? std::floor(t) : 0);
    writer_.end(writer_.frames(), table_.take(hasher_.state(engine), second));
    ended_ = true;
}

bool ReplayRecorder::saveSoFar(Engine& engine, const std::filesystem::path& file, std::string* error) const {
    ReplayRecorder copy = *this;
    copy.end(engine);
    return copy.save(file, error);
}

std::filesystem::path savedReplayFile(const std::filesystem::path& dataDir) {
    std::filesystem::path dir = dataDir / "replays";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::time_t now = std::time(nullptr);
    char stamp[32] = "replay";
    if (std::tm* t = std::localtime(&now)) std::strftime(stamp, sizeof stamp, "replay-%Y%m%d-%H%M%S", t);
    std::filesystem::path file = dir / (std::string(stamp) + ".gwr");
    for (int n = 2; std::filesystem::exists(file, ec); ++n) file = dir / fmt::format("{}-{}.gwr", stamp, n);
    return file;
}

std::optional<std::string> ReplayChecker::check(Engine& engine, const ReplayCheckpoint& recorded) {
    SceneState state = hasher_.state(engine);
    table_.apply(recorded);
    if (state.hash == recorded.hash) return std::nullopt;
    std::size_t i = table_.firstDifference(state);
    std::string what = i < state.order.size()
                           ? state.order[i]->path()
                           : fmt::format("the scene ({} nodes, {} recorded)", state.nodes.size(), recorded.nodeCount);
    return fmt::format("differs at {} s: {}", recorded.second, what);
}

} // namespace gw
