// groundwork demo: plays the levels with their demo players, headless or as the window's attract mode.
#include "app/demo.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "app/app_types.h"
#include "app/args.h"
#include "app/audio_capture.h"
#include "app/demo_player.h"
#include "app/private_folder.h"
#include "app/view_measure.h"
#include "app/replay.h"
#include "flow/cut_scene_handler.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/mission_ui.h"
#include "flow/progress_bar.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/settings_store.h"
#include "platform/input/pointer_input.h"
#include "platform/window/play_session.h"

namespace fs = std::filesystem;

namespace gw::app {

namespace {

constexpr int kFreePlayLevel = 11;
const char* const kBriefingClose = "/MainCanvas/Briefing/Panel/Close";   // the briefing's close button
constexpr int kLevelsModeOne = 11;
constexpr int kLevelsModeTwo = 10;
constexpr double kViewShareNeeded = 0.9;     // --view: every level keeps the work in view this often
// --view: no level has its work or goal under a control more often. A load swung or a machine
// turned past a corner button crosses it in a second or two; 5 % of a one- to two-minute level
// is three to six seconds in all, more than such crossings add up to, so a level above it keeps
// its goal under the buttons while the player works.
constexpr double kCoveredShareAllowed = 0.05;

bool isFreePlay(const DemoLevel& l) { return l.mode == 1 && l.level == kFreePlayLevel; }

std::string levelName(const DemoLevel& l) { return fmt::format("mode {} level {}", l.mode, l.level); }

// Writes the level to start (and unlocks it) into the settings file before the program starts.
bool storeLevel(const fs::path& dataDir, const DemoLevel& l, Log& log) {
    SettingsStore store(log);
    if (!store.open(dataDir)) return false;
    const char* levelKey = l.mode == 2 ? "levelTwo" : "level";
    const char* unlockKey = l.mode == 2 ? "levelUnlockTwo" : "levelUnlock";
    store.setInt(levelKey, l.level);
    int unlockTo = l.level < 10 ? l.level : 10;
    if (store.getInt(unlockKey, 1) < unlockTo) store.setInt(unlockKey, unlockTo);
    store.flush();
    return true;
}

// One level's run: start, wait for the interface, start the plan, watch for the end.
class LevelRun {
public:
    LevelRun(Engine& engine, const DemoOptions& options, DemoLevel level)
        : engine_(engine), options_(options), level_(level) {}

    // Starts the level: false (with the reason in `result`) when it cannot.
    bool start(DemoResult& result) {
        result_.level = level_;
        if (!boot(result)) return false;
        began_ = engine_.unscaledTime();
        return true;
    }

    // One frame: empty while the level goes on (an engine frame ran), otherwise how it went.
    std::optional<DemoResult> advance() {
        if (auto ended = step()) {
            result_.complete = ended->empty();
            result_.why = *ended;
            return ended_();
        }
        if (engine_.unscaledTime() - began_ > options_.levelLimit) {
            result_.why = "time limit reached";
            return ended_();
        }
        if (options_.recorder) options_.recorder->frame(engine_, options_.frameSeconds);
        else engine_.frame(options_.frameSeconds);
        if (options_.measureView && demo_.get()) view_.sample(engine_);
        return std::nullopt;
    }

    // The run was stopped from outside before the level ended.
    DemoResult stopped() {
        result_.why = "stopped";
        return ended_();
    }

private:
    DemoResult ended_() {
        result_.gameSeconds = engine_.time();
        result_.viewShare = view_.share();
        result_.coveredShare = view_.coveredShare();
        result_.viewFrames = view_.frames();
        return result_;
    }

    bool boot(DemoResult& result) {
        if (engine_.booted()) engine_.shutdown(true);
        if (!storeLevel(options_.dataDir, level_, engine_.log())) {
            result.why = "cannot use the data folder " + options_.dataDir.string();
            return false;
        }
        BootOptions boot;
        boot.contentDir = options_.contentDir;
        boot.dataDir = options_.dataDir;
        boot.startScene = "GamePlay";
        boot.values["mode"] = level_.mode;
        if (options_.recorder) options_.recorder->booting(boot, level_);
        if (!engine_.boot(boot)) {
            result.why = "the gameplay scene could not start";
            for (auto& line : engine_.log().lines())
                if (line.rfind("error: ", 0) == 0) result.why += "; " + line.substr(7);
            return false;
        }
        return true;
    }

    // The level's own node, as the level manager lists it.
    Node* levelNode() const {
        auto* manager = engine_.findScript<LevelManager>();
        if (!manager) return nullptr;
        const auto& list = level_.mode == 2 ? manager->LevelsTwo : manager->Levels;
        if (level_.level < 1 || level_.level > static_cast<int>(list.size())) return nullptr;
        return list[static_cast<size_t>(level_.level - 1)].get();
    }

    // The interface is up: the cut-scene handler has shown it and no cut-scene is playing.
    bool interfaceUp() const {
        auto* handler = engine_.findScript<CutSceneHandler>();
        if (!handler) return true;
        for (auto& child : handler->node().children())
            if (child->activeInTree()) return false;
        Node* canvas = handler->MainCanvas.get();
        return !canvas || canvas->activeInTree();
    }

    bool levelCompleteShown() const {
        GameManager* gm = GameManager::instance.get();
        Node* panel = gm ? gm->pnLevelComplete.get() : nullptr;
        return panel && panel->activeInTree();
    }

    // Free play never completes: its end is the full count, with the controls switched off.
    bool countFull() const {
        auto* bar = engine_.findScript<ProgressBar>();
        if (!bar || bar->percentage < 100) return false;
        Node* controls = bar->allControls.get();
        return !controls || !controls->activeInTree();
    }

    // Searches the log written since the last look for the plan's end.
    void readLog() {
        const auto& lines = engine_.log().lines();
        for (; logCursor_ < lines.size(); ++logCursor_) {
            const std::string& line = lines[logCursor_];
            if (line == "demo: done") planDone_ = engine_.unscaledTime();
            else if (line.rfind("demo: gave up", 0) == 0) gaveUp_ = line.substr(6);
        }
    }

    // Empty optional: go on. Empty string: complete. Otherwise: why the level is not complete.
    std::optional<std::string> step() {
        if (!demo_) {
            if (!interfaceUp()) {
                if (engine_.unscaledTime() > options_.interfaceLimit) return std::string("the interface did not come up");
                return std::nullopt;
            }
            // A player reads the briefing and closes it once it shows (when the briefing has
            // started); the controls are hidden until then.
            if (!briefingClosed_) {
                if (auto* ui = engine_.findScript<MissionUI>(); ui && !ui->startedInternal()) return std::nullopt;
                if (Node* close = engine_.find(kBriefingClose); close && close->activeInTree()) {
                    if (options_.recorder) options_.recorder->clicked(*close);
                    PointerInput(engine_).click(*close);
                }
                briefingClosed_ = true;
            }
            Node* level = levelNode();
            if (!level) return std::string("no such level in the gameplay scene");
            Node* player = level->findChild("Demo");
            if (!player || !player->get<DemoPlayer>()) return std::string("the level has no demo player");
            demo_ = player;
            logCursor_ = engine_.log().lines().size();
            player->setActive(true);
            if (options_.recorder) options_.recorder->activated(*player);
        }
        if (isFreePlay(level_) ? countFull() : levelCompleteShown()) return std::string();
        readLog();
        if (gaveUp_) return "the plan " + *gaveUp_;
        if (planDone_ && engine_.unscaledTime() - *planDone_ > options_.afterPlanLimit)
            return std::string("the plan ended without completing the level");
        return std::nullopt;
    }

    Engine& engine_;
    const DemoOptions& options_;
    DemoLevel level_;
    NodeRef demo_;
    bool briefingClosed_ = false;
    size_t logCursor_ = 0;
    std::optional<double> planDone_;
    std::optional<std::string> gaveUp_;
    double began_ = 0;
    DemoResult result_;
    ViewMeasure view_;
};

std::string resultLine(const DemoResult& r) {
    if (r.complete) return fmt::format("{}: complete in {:.1f} s of game time", levelName(r.level), r.gameSeconds);
    return fmt::format("{}: not complete after {:.1f} s of game time: {}", levelName(r.level), r.gameSeconds, r.why);
}

// The levels one after another, one engine frame per call; each level's line is written as it ends.
class DemoSequence {
public:
    DemoSequence(Engine& engine, const DemoOptions& options, std::ostream& out)
        : engine_(engine), options_(options), out_(out) {}

    // Runs one engine frame of the current level, moving on to the next level as each ends;
    // false when every level has been played.
    bool frame() {
        while (run_ || next_ < options_.levels.size()) {
            if (!run_) {
                DemoResult failed;
                failed.level = options_.levels[next_];
                run_.emplace(engine_, options_, options_.levels[next_++]);
                if (!run_->start(failed)) {
                    record(failed);
                    continue;
                }
            }
            if (auto ended = run_->advance()) {
                record(*ended);
                continue;
            }
            return true;
        }
        return false;
    }

    // Ends the level in play as stopped.
    void stop() {
        if (run_) record(run_->stopped());
    }

    const std::vector<DemoResult>& results() const { return results_; }

    bool allComplete() const {
        bool all = results_.size() == options_.levels.size();
        for (auto& r : results_) all = all && r.complete;
        return all;
    }

private:
    void record(const DemoResult& result) {
        results_.push_back(result);
        out_ << resultLine(result) << std::endl;
        run_.reset();
    }

    Engine& engine_;
    const DemoOptions& options_;
    std::ostream& out_;
    std::optional<LevelRun> run_;
    size_t next_ = 0;
    std::vector<DemoResult> results_;
};

// The attract mode: the window's session shows each frame of the sequence.
class AttractMode : public FrameDriver {
public:
    AttractMode(const DemoOptions& options, std::ostream& out, bool echo) : options_(options), out_(out), echo_(echo) {}

    bool frame(Engine& engine) override { return sequence(engine).frame(); }

    int finish(Engine& engine, bool stopped) override {
        DemoSequence& s = sequence(engine);
        if (stopped) s.stop();
        return s.allComplete() ? 0 : 1;
    }

private:
    DemoSequence& sequence(Engine& engine) {
        if (!sequence_) {
            engine.log().setEcho(echo_);
            sequence_.emplace(engine, options_, out_);
        }
        return *sequence_;
    }

    const DemoOptions& options_;
    std::ostream& out_;
    bool echo_;
    std::optional<DemoSequence> sequence_;
};

// "M:N" with M 1 or 2 and N within that mode's levels.
std::optional<DemoLevel> parseLevel(const std::string& text) {
    auto colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    try {
        size_t used = 0;
        DemoLevel l;
        l.mode = std::stoi(text.substr(0, colon), &used);
        if (used != colon) return std::nullopt;
        std::string rest = text.substr(colon + 1);
        l.level = std::stoi(rest, &used);
        if (used != rest.size()) return std::nullopt;
        int count = l.mode == 1 ? kLevelsModeOne : l.mode == 2 ? kLevelsModeTwo : 0;
        if (l.level < 1 || l.level > count) return std::nullopt;
        return l;
    } catch (...) {
        return std::nullopt;
    }
}

// The view lines of --view; false when a level kept its work in view too rarely or its work or
// goal under a control too often.
bool viewReport(const std::vector<DemoResult>& results, std::ostream& out) {
    const DemoResult* lowest = nullptr;
    const DemoResult* highest = nullptr;
    for (const DemoResult& r : results) {
        out << fmt::format("view {}:{} {:.1f}%", r.level.mode, r.level.level, r.viewShare * 100) << std::endl;
        out << fmt::format("covered {}:{} {:.1f}%{}", r.level.mode, r.level.level, r.coveredShare * 100,
                           r.viewFrames ? "" : " (no play frame: the active camera followed no machine)")
            << std::endl;
        if (!lowest || r.viewShare < lowest->viewShare) lowest = &r;
        if (!highest || r.coveredShare > highest->coveredShare) highest = &r;
    }
    if (!lowest) return true;
    out << fmt::format("view: lowest {:.1f}% ({}:{})", lowest->viewShare * 100, lowest->level.mode, lowest->level.level) << std::endl;
    out << fmt::format("covered: highest {:.1f}% ({}:{}), at most {:.0f}% allowed", highest->coveredShare * 100,
                       highest->level.mode, highest->level.level, kCoveredShareAllowed * 100)
        << std::endl;
    return lowest->viewShare >= kViewShareNeeded && highest->coveredShare <= kCoveredShareAllowed;
}

} // namespace

std::vector<DemoLevel> allDemoLevels() {
    std::vector<DemoLevel> levels;
    for (int n = 1; n <= kLevelsModeOne; ++n) levels.push_back({1, n});
    for (int n = 1; n <= kLevelsModeTwo; ++n) levels.push_back({2, n});
    return levels;
}

std::vector<DemoResult> runDemo(Engine& engine, const DemoOptions& options, std::ostream& out) {
    DemoSequence sequence(engine, options, out);
    while (sequence.frame())
        if (options.eachFrame && !options.eachFrame(engine)) {
            sequence.stop();
            break;
        }
    if (engine.booted()) engine.shutdown(true);
    return sequence.results();
}

int demo(int argc, char** argv, std::ostream& out) {
    DemoOptions options;
    options.contentDir = defaultContent();
    std::string dataDir;
    bool headless = false;
    bool echo = false;
    int frames = 0;                    // window: stop after this many frames (with --screenshot: its PNG)
    std::filesystem::path screenshot;
    std::filesystem::path audioOut;    // headless: the mix as a WAV file
    int width = 0, height = 0;                 // window size; 0: the window's default
    std::filesystem::path record;      // headless, one level: its replay
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i], v;
        if (a == "--level") {
            if (!flagValue(i, argc, argv, v)) return 2;
            auto level = parseLevel(v);
            if (!level) {
                std::fprintf(stderr, "groundwork demo: --level needs M:N (mode 1 levels 1-11, mode 2 levels 1-10), not '%s'\n", v.c_str());
                return 2;
            }
            options.levels.push_back(*level);
        } else if (a == "--headless") headless = true;
        else if (a == "--content") { if (!flagValue(i, argc, argv, v)) return 2; options.contentDir = v; }
        else if (a == "--data-dir") { if (!flagValue(i, argc, argv, v)) return 2; dataDir = v; }
        else if (a == "--log") echo = true;
        else if (a == "--view") options.measureView = true;
        else if (a == "--record") { if (!flagValue(i, argc, argv, v)) return 2; record = v; }
        else if (a == "--frames") {
            if (!flagValue(i, argc, argv, v)) return 2;
            auto n = wholeNumber(v, 1, std::numeric_limits<int>::max());
            if (!n) { std::fprintf(stderr, "groundwork demo: --frames needs a whole number above 0, not '%s'\n", v.c_str()); return 2; }
            frames = *n;
        } else if (a == "--screenshot") { if (!flagValue(i, argc, argv, v)) return 2; screenshot = v; }
        else if (a == "--audio-out") { if (!flagValue(i, argc, argv, v)) return 2; audioOut = v; }
        else if (a == "--size") {
            if (!flagValue(i, argc, argv, v)) return 2;
            char x = 0;
            if (std::sscanf(v.c_str(), "%d%c%d", &width, &x, &height) != 3 || x != 'x' || width <= 0 || height <= 0) {
                std::fprintf(stderr, "groundwork demo: --size needs WIDTHxHEIGHT, e.g. 2400x1080\n");
                return 2;
            }
        }
        else { std::fprintf(stderr, "groundwork demo: unknown argument '%s'\n", a.c_str()); return 2; }
    }
    if (options.levels.empty()) options.levels = allDemoLevels();
    if (!record.empty() && (!headless || options.levels.size() != 1)) {
        std::fprintf(stderr, "groundwork demo: --record needs --headless and one --level M:N\n");
        return 2;
    }
    std::optional<DemoRecorder> recorder;
    if (!record.empty()) options.recorder = &recorder.emplace(record);

    PrivateFolder privateFolder("groundwork-demo");   // so that the player's progress stays as it was
    options.dataDir = dataDir.empty() ? privateFolder.path() : fs::path(dataDir);
    if (options.dataDir.empty()) {
        std::fprintf(stderr, "groundwork demo: cannot make a private data folder\n");
        return 1;
    }
    settleFirstStartVolumes(options.dataDir);
    Registry registry;
    registerAppTypes(registry);
    if (headless) {
        Engine engine(registry);
        engine.log().setEcho(echo);
        auto play = [&] {
            DemoSequence sequence(engine, options, out);
            while (sequence.frame()) {}
            bool recorded = !recorder || recorder->finish(engine, out);
            if (engine.booted()) engine.shutdown(true);
            if (options.measureView && !viewReport(sequence.results(), out)) return 1;
            return sequence.allComplete() && recorded ? 0 : 1;
        };
        if (audioOut.empty()) return play();
        return captureAudio(engine, audioOut, play);
    }
    if (!audioOut.empty()) { std::fprintf(stderr, "groundwork demo: --audio-out needs --headless\n"); return 2; }
    // In the window: the attract mode, each frame drawn in real time.
    AttractMode attract(options, out, echo);
    PlayOptions window;
    window.echoLog = echo;
    window.frames = frames;
    window.screenshot = screenshot;
    if (width > 0) { window.width = width; window.height = height; }
    window.driver = &attract;
    return runPlaySession(registry, window);
}

} // namespace gw::app
