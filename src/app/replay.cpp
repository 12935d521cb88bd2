// Replays: recording the demo's level, and playing a replay file back.
#include "app/replay.h"
#include "app/private_folder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include <fmt/format.h>

#include "app/args.h"
#include "app/demo.h"
#include "app/demo_player.h"
#include "game/game_registry.h"
#include "platform/ads/ad_service.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/ads/house_ads.h"
#include "platform/input/device_axes.h"
#include "platform/input/focus_pause.h"
#include "platform/input/panel_layout.h"
#include "platform/input/pointer_input.h"
#include "platform/input/replay_input.h"
#include "platform/input/replay_recorder.h"
#include "platform/input/touch_router.h"
#include "platform/window/play_session.h"

namespace fs = std::filesystem;

namespace gw::app {

namespace {

// ReplayFeed is registered under this same name, so a scene that asks for the demo player gets the
// feed during a replay. The state check leaves the type out by this name too.
const char* const kPlayerType = "DemoPlayer";   // the scripts that stand for the player

std::set<std::string> playerTypes() { return {kPlayerType}; }

// A demo recording leaves the demo player out of its states; a player's session has none at work.
std::set<std::string> skippedIn(const ReplayHeader& h) { return h.kind == "demo" ? playerTypes() : std::set<std::string>(); }

// The demo player's place during a replay: at its update it gives the inputs recorded there.
class ReplayFeed : public NodeScript {
public:
    std::vector<std::string> plan;     // kept as authored, unused
    // Together with `finished`, registered as a field so that values authored for the demo player
    // have somewhere to go; update() reads neither.
    int step = 0;
    bool finished = false;
    std::vector<ReplayEvent> due;      // this frame's inputs, set before the frame

    // Empties `due` before the first input is applied, so each input is given once even if
    // update() runs again before the next frame is filled in.
    void update() override {
        std::vector<ReplayEvent> now;
        now.swap(due);
        PointerInput pointer(engine());
        // Only the pointer is handed over here. Events from between the frames don't come this
        // way: ReplayRun::frame() applies them itself, with the router, the devices and the focus
        // as well.
        ReplayInput input(engine(), {&pointer, nullptr, nullptr, nullptr}, ScreenSpace());
        for (auto& e : now) input.apply(e, &node());
    }
};

// One replay played on an engine: start, then a frame at a time; the outcome at the end.
class ReplayRun {
public:
    // Keeps references to the engine and the replay, so both must outlive the run.
    ReplayRun(Engine& engine, const Replay& replay, fs::path contentDir)
        : engine_(engine), replay_(replay), contentDir_(std::move(contentDir)), screen_(replayScreen(replay.header)),
          layout_(engine), router_(engine, pointer_, &layout_, &ads_), checker_(skippedIn(replay.header)) {}

    // The program start the recording made; false with the line in `outcome`.
    bool start() {
        if (folder_.path().empty()) return fail("cannot make a private data folder");
        const ReplayHeader& h = replay_.header;
        if (!h.settings.empty()) {
            // The inner block closes the file before the engine boots with this folder as its data
            // folder, so the recorded settings are on hand from the start.
            std::ofstream f(folder_.path() / "settings.json", std::ios::binary);
            f << h.settings;
            if (!f) return fail("cannot write the replay's settings");
        }
        BootOptions boot;
        boot.contentDir = contentDir_;
        boot.dataDir = folder_.path();
        boot.startScene = h.scene;
        boot.seed = h.seed;
        // A recorded mode of 0 or less adds no "mode" value at all, as when the flag is not given.
        if (h.mode > 0) boot.values["mode"] = h.mode;
#if GW_ADS_ENABLED
        // Set before the boot, so that anything the start scene does with ads already meets this
        // service.
        if (replay_.header.kind == "play") engine_.system<Ads>().setService(&ads_);
#endif
        if (!engine_.boot(boot)) return fail("the recorded start scene could not start");
        // The whole screen for now; frame() hands the router a new one each time in a "play"
        // replay, less the banner's strip if need be.
        router_.setScreen(screen_);
        return true;
    }

    // One recorded frame; false when the replay is over (outcome set).
    bool frame() {
        // Once there is an outcome it stays: further calls play nothing and return false.
        if (outcome_) return false;
        // The end state is compared only after the last recorded frame, and a difference there
        // still fails a run whose earlier checks all passed.
        if (next_ >= replay_.frames.size()) {
            if (auto d = checker_.check(engine_, replay_.end)) return fail(*d);
            outcome_ = fmt::format("match ({} frames)", replay_.frames.size());
            matched_ = true;
            return false;
        }
        // Counted before it is played, so frames() includes a frame whose check then fails.
        const ReplayFrame& f = replay_.frames[next_++];
        bool play = replay_.header.kind == "play";
        ReplayInput input(engine_, {&pointer_, &router_, &devices_, &focus_}, screen_);
        ReplayFeed* feed = nullptr;
        // Events from between the frames are applied at once, in recorded order. Those given
        // inside the frame wait in the feed until its update(), the point in the frame where the
        // demo player gave them. The feed is looked up only at the first such event, after the
        // earlier events have had their effect on which node is active.
        for (auto& e : f.events) {
            if (!e.inFrame) { input.apply(e); continue; }
            if (!feed) feed = activeFeed();
            if (feed) feed->due.push_back(e);
        }
        // The window's frame, in its order: the screen (less the banner's strip while the
        // banner shows), the layout, the devices, the engine, then the house ads.
        ScreenSpace screen = screen_;
        if (play) {
            // The banner's state here is the one the previous frame left, as the ads advance after
            // the engine. `screen` is a copy, so the full height is back as soon as the banner
            // goes.
            if (ads_.bannerShown()) screen.reserveTopStrip(HouseAds::kBannerStrip);
            fitCanvases(engine_, screen);
            router_.setScreen(screen);
            layout_.apply(screen);
            devices_.apply(engine_, pointer_);
        }
        // Steps by the recorded time and not the clock, so the states don't depend on how fast the
        // replay is shown.
        engine_.frame(f.seconds);
        if (play) {
            ads_.advance(f.seconds);
            ads_.follow(engine_, screen.canvasSize());
        }
        // If the feed had no update this frame, its inputs must not slip into the next one.
        if (feed) feed->due.clear();
        // Only some frames need carry a recorded state. The first one that differs ends the run
        // with the checker's line as the outcome.
        if (f.check)
            if (auto d = checker_.check(engine_, *f.check)) return fail(*d);
        return true;
    }

    // May be called only after start() or frame() has returned false; until then there is no
    // outcome to refer to.
    const std::string& outcome() const { return *outcome_; }
    bool matched() const { return matched_; }
    std::size_t frames() const { return next_; }

private:
    // Returns false so that callers can end with `return fail(...)`; matched_ keeps its initial
    // false.
    bool fail(const std::string& line) {
        outcome_ = line;
        return false;
    }
    ReplayFeed* activeFeed() const {
        for (ReplayFeed* f : engine_.findAll<ReplayFeed>(false))
            if (f->isActiveAndEnabled()) return f;
        return nullptr;
    }

    Engine& engine_;
    const Replay& replay_;
    fs::path contentDir_;
    ScreenSpace screen_;
    PrivateFolder folder_{"groundwork-replay"};   // the replay's settings, never the player's
    // The ads, the pointer and the layout are declared before the router because members are built
    // in this order and the router is constructed from all three.
    HouseAds ads_;
    PointerInput pointer_{engine_};
    PanelLayout layout_;
    TouchRouter router_;
    DeviceAxes devices_;
    FocusPause focus_;
    ReplayChecker checker_;
    // Index of the next frame to play, and so also the number played so far.
    std::size_t next_ = 0;
    std::optional<std::string> outcome_;
    bool matched_ = false;
};

// The replay in the window: the session shows each recorded frame.
class ReplayWatch : public FrameDriver {
public:
    ReplayWatch(const Replay& replay, const fs::path& content, std::ostream& out) : replay_(replay), content_(content), out_(out) {}

    // The run is made at the first call, when the session hands over its engine. That call also
    // plays the first recorded frame, unless the start fails, in which case the outcome is already
    // set for finish().
    bool frame(Engine& engine) override {
        if (!run_) {
            run_.emplace(engine, replay_, content_);
            if (!run_->start()) return false;
        }
        return run_->frame();
    }
    int finish(Engine& engine, bool stopped) override {
        (void)engine;
        if (!run_) return 1;
        // Must come before the outcome is read: a replay stopped halfway has none yet. It exits
        // with 1, since nothing was proved to match.
        if (stopped) {
            out_ << fmt::format("replay: stopped after {} frames", run_->frames()) << std::endl;
            return 1;
        }
        out_ << "replay: " << run_->outcome() << std::endl;
        return run_->matched() ? 0 : 1;
    }

private:
    const Replay& replay_;
    fs::path content_;
    std::ostream& out_;
    std::optional<ReplayRun> run_;
};

// Fractions are allowed: "1.5" passes, "1.5x" fails because stod leaves the x unused, and "0"
// fails. Text that is no number makes stod throw, which returns false.
bool positiveNumber(const std::string& text, double& out) {
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && out > 0;
    } catch (...) {
        return false;
    }
}

} // namespace

DemoRecorder::DemoRecorder(fs::path file) : file_(std::move(file)) {}
DemoRecorder::~DemoRecorder() = default;

// Must come before the other calls for anything to be recorded; without a recorder they skip the
// recording. The plans are cleared because they are keyed by node address, which means nothing
// after a new start.
void DemoRecorder::booting(const BootOptions& boot, const DemoLevel& level) {
    ReplayHeader h = sessionHeader(boot, ScreenSpace(), "demo");
    h.demoMode = level.mode;
    h.demoLevel = level.level;
    recorder_ = std::make_unique<ReplayRecorder>(h, playerTypes());
    plans_.clear();
}

namespace {
// The node is noted by its path, since its address would not hold in another run.
ReplayEvent onNode(ReplayEventKind kind, const Node& node) {
    ReplayEvent e;
    e.kind = kind;
    e.name = node.path();
    return e;
}
} // namespace

void DemoRecorder::activated(Node& player) {
    if (recorder_) recorder_->event(onNode(ReplayEventKind::Activate, player));
}

void DemoRecorder::clicked(Node& element) {
    if (recorder_) recorder_->event(onNode(ReplayEventKind::Click, element));
}

// Runs the engine's frame itself, whether or not it records, so the caller must not run it again.
void DemoRecorder::frame(Engine& engine, double seconds) {
    // The demo player's progress through its plan before and after the frame tells which of its
    // inputs it gave during the frame, in order.
    DemoPlayer* player = nullptr;
    for (DemoPlayer* p : engine.findAll<DemoPlayer>(false))
        if (p->isActiveAndEnabled()) player = p;
    int before = player ? player->step : 0;
    engine.frame(seconds);
    if (!recorder_) return;
    // With step 3 before the frame and 5 after it, commands 3 and 4 were carried out in this
    // frame.
    if (player && player->step > before) {
        // Each player's plan is joined into one script and parsed once, then kept for the later
        // frames.
        auto it = plans_.find(&player->node());
        if (it == plans_.end()) {
            std::string text;
            for (auto& line : player->plan) text += line + "\n";
            it = plans_.emplace(&player->node(), scenario::parseScript(text).commands).first;
        }
        const auto& commands = it->second;
        // The second bound keeps the index inside the parsed commands even if the step has gone
        // further.
        for (int i = before; i < player->step && i < static_cast<int>(commands.size()); ++i) {
            const scenario::Command& c = commands[static_cast<size_t>(i)];
            ReplayEvent e;
            e.inFrame = true;
            // The first argument names the axis and the second is its value. Commands that match
            // no branch here are not inputs to record and are passed over.
            if (c.name == "axis" && c.args.size() >= 2) {
                e.kind = ReplayEventKind::Axis;
                e.value = static_cast<float>(c.args[1].number);
            } else if (c.name == "press") e.kind = ReplayEventKind::Press;
            else if (c.name == "release") e.kind = ReplayEventKind::Release;
            else if (c.name == "click") e.kind = ReplayEventKind::Click;
            else if (c.name == "tap") e.kind = ReplayEventKind::Tap;
            else if (c.name == "drag" && c.args.size() >= 2) {
                e.kind = ReplayEventKind::Drag;
                e.other = c.args[1].text;
            } else continue;
            if (c.args.empty()) continue;
            e.name = c.args[0].text;
            recorder_->event(e);
        }
    }
    // Comes after the frame's events, which have to be in the recorder before the frame is closed.
    recorder_->frameDone(engine, seconds);
}

bool DemoRecorder::finish(Engine& engine, std::ostream& out) {
    if (!recorder_) {
        std::fprintf(stderr, "groundwork demo: nothing to record in %s: the level did not start\n", file_.string().c_str());
        return false;
    }
    // The recording is ended before it is saved, with the engine still at its last state.
    recorder_->end(engine);
    std::string error;
    if (!recorder_->save(file_, &error)) {
        std::fprintf(stderr, "groundwork demo: %s\n", error.c_str());
        return false;
    }
    out << fmt::format("recorded {} frames to {}", recorder_->writer().frames(), file_.string()) << std::endl;
    return true;
}

// The game's types plus the feed in the demo player's place, with the same field names, so that
// the scenes load unchanged.
void registerReplayTypes(Registry& r) {
    registerGameTypes(r);
    r.add<ReplayFeed>(kPlayerType)
        .field("plan", &ReplayFeed::plan)
        .field("step", &ReplayFeed::step)
        .field("finished", &ReplayFeed::finished);
}

// Exits with 2 for a bad command line, 1 for a replay that can't be read, was made with other
// content, differs or is stopped, and 0 for a match when run headless.
int replay(int argc, char** argv, std::ostream& out) {
    fs::path file, content = defaultContent();
    bool headless = false;
    double speed = 1;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i], v;
        if (a == "--headless") headless = true;
        else if (a == "--speed") {
            if (!flagValue(i, argc, argv, v)) return 2;
            if (!positiveNumber(v, speed)) { std::fprintf(stderr, "groundwork replay: --speed needs a number above 0\n"); return 2; }
        } else if (a == "--content") { if (!flagValue(i, argc, argv, v)) return 2; content = v; }
        else if (!a.empty() && a[0] == '-') { std::fprintf(stderr, "groundwork replay: unknown flag '%s'\n", a.c_str()); return 2; }
        else if (file.empty()) file = a;
        else { std::fprintf(stderr, "groundwork replay: one file at a time\n"); return 2; }
    }
    if (file.empty()) { std::fprintf(stderr, "usage: groundwork replay FILE [--headless] [--speed K] [--content DIR]\n"); return 2; }

    ReplayRead read = readReplay(file);
    if (!read.replay) {
        out << "replay: " << read.error << std::endl;
        return 1;
    }
    const Replay& r = *read.replay;
    // Compared before an engine is made: with other content the states could differ for reasons
    // that have nothing to do with the replay.
    std::string here = contentHash(content);
    if (r.header.content != here) {
        out << fmt::format("replay: {} was recorded with other content ({}; this content is {})", file.string(),
                           r.header.content, here) << std::endl;
        return 1;
    }
    Registry registry;
    registerReplayTypes(registry);
    if (headless) {
        // Declared before the run, which refers to it, and so destroyed after it.
        Engine engine(registry);
        ReplayRun run(engine, r, content);
        // A failed start has already set the outcome, so the line below can be printed either way.
        if (run.start())
            while (run.frame()) {}
        // Shut down while the run is still alive, as its private folder and its ads are in use
        // until then.
        if (engine.booted()) engine.shutdown(false);
        out << "replay: " << run.outcome() << std::endl;
        return run.matched() ? 0 : 1;
    }
    // The window's options hold only a pointer to this, so it has to live until the session
    // returns.
    ReplayWatch watch(r, content, out);
    PlayOptions window;
    window.driver = &watch;
    // Matters only in the window; a headless replay runs its frames without waiting.
    window.speed = speed;
    window.watchOnly = true;
    if (r.header.kind == "play") {     // the recorded screen's shape, so the canvas fits as it did
        window.width = static_cast<int>(r.header.screenWidth);
        window.height = static_cast<int>(r.header.screenHeight);
    }
    return runPlaySession(registry, window);
}

} // namespace gw::app
