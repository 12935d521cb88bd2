/*
 * Records a session as a header, events, frame lengths and checkpoints of the scene, and checks a
 * playback against those checkpoints. After each frame the recorder writes the length, then hashes
 * the scene if the game clock has reached a new whole second. The checker hashes the scene in the
 * same way and names the first difference. Both keep a node table from one checkpoint to the next,
 * so checkpoints must be handled in order. The file functions name saved replays and delete the
 * oldest, and the two must agree on the name format.
 */
#include "platform/input/replay_recorder.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/screen_space.h"

namespace gw {

ReplayHeader sessionHeader(const BootOptions& boot, const ScreenSpace& screen, const std::string& kind) {
    ReplayHeader h;
    h.content = contentHash(boot.contentDir);
    h.seed = boot.seed;
    h.kind = kind;
    h.scene = boot.startScene;
    h.mode = boot.value("mode").value_or(0);   // the game mode the app layer set
    h.screenWidth = screen.width;
    h.screenHeight = screen.height;
    h.screenScale = screen.scale;
    // Read in binary so that the header holds the file's exact bytes; a file that can't be opened
    // leaves the settings empty.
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
    // Seconds start from 0, so second 0 gets no checkpoint here. A long frame that takes the clock
    // from 1.9 to 4.2 gives a single checkpoint, for second 4.
    if (second > lastSecond_) {
        lastSecond_ = second;
        writer_.checkpoint(table_.take(hasher_.state(engine), second));
    }
}

void ReplayRecorder::end(Engine& engine) {
    if (ended_) return;
    double t = engine.time();
    auto second = static_cast<std::uint32_t>(t > 0 ? std::floor(t) : 0);
    // The closing state is taken even if this second already has a checkpoint, so the recording
    // ends on the scene as it is now.
    writer_.end(writer_.frames(), table_.take(hasher_.state(engine), second));
    ended_ = true;
}

bool ReplayRecorder::saveSoFar(Engine& engine, const std::filesystem::path& file, std::string* error) const {
    // Ending works on a copy of the writer, hasher and table, which leaves this recorder open for
    // further frames.
    ReplayRecorder copy = *this;
    copy.end(engine);
    return copy.save(file, error);
}

std::filesystem::path savedReplayFile(const std::filesystem::path& dataDir, const std::string& prefix) {
    std::filesystem::path dir = dataDir / "replays";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::time_t now = std::time(nullptr);
    char time[32] = "";
    if (std::tm* t = std::localtime(&now)) std::strftime(time, sizeof time, "%Y%m%d-%H%M%S", t);
    // If the local time can't be had, the name is the prefix alone.
    std::string stamp = time[0] ? prefix + "-" + time : prefix;
    std::filesystem::path file = dir / (stamp + ".gwr");
    // The first clash gives the suffix -2, the next -3. The name is only looked up, not reserved,
    // so the caller should write the file before asking for another.
    for (int n = 2; std::filesystem::exists(file, ec); ++n) file = dir / fmt::format("{}-{}.gwr", stamp, n);
    return file;
}

namespace {

bool digits(const std::string& s, std::size_t from, std::size_t count) {
    if (from + count > s.size()) return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// PREFIX-YYYYMMDD-HHMMSS[-N].gwr: its time stamp and N (1 without), which order the files
// from the oldest; nullopt for any other name.
std::optional<std::pair<std::string, long>> savedOrder(const std::string& name, const std::string& prefix) {
    const std::string ext = ".gwr";
    std::size_t at = prefix.size() + 1;
    // The length is checked first, which keeps the fixed positions below inside the name. The
    // stamp takes 15 characters: 8 digits, a dash and 6 digits.
    if (name.size() < at + 15 + ext.size() || name.compare(0, prefix.size(), prefix) != 0 || name[prefix.size()] != '-') return std::nullopt;
    if (!digits(name, at, 8) || name[at + 8] != '-' || !digits(name, at + 9, 6)) return std::nullopt;
    if (name.compare(name.size() - ext.size(), ext.size(), ext) != 0) return std::nullopt;
    std::string stamp = name.substr(at, 15);
    std::string rest = name.substr(at + 15, name.size() - ext.size() - at - 15);
    if (rest.empty()) return std::make_pair(stamp, 1L);
    // At most nine digits may follow the dash, so the number fits a 32-bit long and stol can't
    // throw.
    if (rest.size() < 2 || rest.size() > 10 || rest[0] != '-' || !digits(rest, 1, rest.size() - 1)) return std::nullopt;
    return std::make_pair(stamp, std::stol(rest.substr(1)));
}

} // namespace

int pruneSavedReplays(const std::filesystem::path& dataDir, const std::string& prefix, std::size_t keep) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::pair<std::pair<std::string, long>, fs::path>> found;
    for (fs::directory_iterator it(dataDir / "replays", ec), end; !ec && it != end; it.increment(ec)) {
        // is_regular_file follows links, so links need a test of their own to be left out.
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        if (auto order = savedOrder(it->path().filename().string(), prefix)) found.emplace_back(*order, it->path());
    }
    if (found.size() <= keep) return 0;
    // Stamps have a fixed width, so text order is time order; N is compared as a number, which
    // puts -10 after -9.
    std::sort(found.begin(), found.end());
    int removed = 0;
    // With 5 files found and keep 2, indexes 0 to 2 go. A file that can't be deleted is not
    // counted.
    for (std::size_t i = 0; i + keep < found.size(); ++i)
        if (fs::remove(found[i].second, ec)) ++removed;
    return removed;
}

std::optional<std::string> ReplayChecker::check(Engine& engine, const ReplayCheckpoint& recorded) {
    SceneState state = hasher_.state(engine);
    // Applied before the hashes are compared, so that the table also takes in the checkpoints that
    // agree and a later difference is looked for against current entries.
    table_.apply(recorded);
    if (state.hash == recorded.hash) return std::nullopt;
    // An index past the end of the order points to no node of this scene, so the message gives the
    // two node counts instead.
    std::size_t i = table_.firstDifference(state);
    std::string what = i < state.order.size()
                           ? state.order[i]->path()
                           : fmt::format("the scene ({} nodes, {} recorded)", state.nodes.size(), recorded.nodeCount);
    return fmt::format("differs at {} s: {}", recorded.second, what);
}

} // namespace gw
