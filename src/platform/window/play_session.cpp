/*
 * Runs one window session: start() opens the devices and boots the game, each tick() makes one
 * frame, and finish() turns the state reached into an exit code. A frame is either the game's own
 * (events, input, engine, recorder, picture) or a driver's, where the driver runs the engine and
 * the session shows the result. state_ ties the calls together: tick() works only while it is
 * Running, and finish() chooses its cleanup by it. Input passed to the router and the device axes
 * is also noted in the recorder when there is one.
 */
#include "platform/window/play_session.h"

#include <chrono>
#include <thread>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/ads/ad_service.h"
#include "platform/ads/house_ads.h"
#include "platform/audio/sdl_audio_device.h"
#include "platform/input/device_axes.h"
#include "platform/input/focus_pause.h"
#include "platform/input/panel_layout.h"
#include "platform/input/pointer_input.h"
#include "platform/input/replay_input.h"
#include "platform/input/replay_recorder.h"
#include "platform/input/touch_router.h"
#include "platform/render/renderer.h"
#include "platform/window/click_haptics.h"
#include "platform/window/sdl_window.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace gw {

namespace {

// The mouse takes pointer slot 0; fingerSlot() counts from 1, so a touch can't share it.
constexpr int kMouseFinger = 0;
#ifdef __EMSCRIPTEN__
constexpr GlslTarget kShaderTarget = GlslTarget::Es300;    // WebGL2
#else
constexpr GlslTarget kShaderTarget = GlslTarget::Desktop330;
#endif
// How long the F1 hint stays up after the start, in runs without a frame limit.
constexpr double kHintSeconds = 8;

// Key names of DeviceAxes; "" for keys it does not use.
std::string keyName(SDL_Keycode k) {
    // SDL's letter keycodes are consecutive, so the offset picks the character: SDLK_c is 2 past
    // SDLK_a and gives "c". Digits work the same way.
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('a' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>('0' + (k - SDLK_0)));
    switch (k) {
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    default: return "";
    }
}

} // namespace

// Everything that lives for one run of the window, in the order it must be built.
class PlaySession::Impl {
public:
    // The router is given the addresses of layout_ and ads_. Both are declared before it, so they
    // are built by then and destroyed after it; keep that order when adding members.
    Impl(const Registry& registry, const PlayOptions& options)
        : options_(options), engine_(registry), pointer_(engine_), layout_(engine_),
          router_(engine_, pointer_, &layout_, &ads_) {}

    bool start();
    bool tick();
    int finish();
    Engine& engine() { return engine_; }
    ScreenSpace screen() const { return screen_; }
    const HouseAds& ads() const { return ads_; }
    void setHidden(bool hidden);

private:
    bool handle(const SDL_Event& e);       // false: the window was closed
    void pointerEvent(const SDL_Event& e);
    void controllerEvent(const SDL_Event& e);
    int fingerSlot(SDL_FingerID id);
    Vec2 mousePixel(int x, int y) const;
    Overlay overlay(double elapsed) const;
    bool gameFrame();
    // Recording: the input as the game gets it. A finger's pixel is handed on as its canvas point
    // maps back, so a replay gives the router the very same point.
    void record(ReplayEventKind kind, int id = 0, float value = 0, const std::string& name = "", Vec2 point = Vec2(0));
    Vec2 handOn(ReplayEventKind kind, int id, Vec2 pixel, float value = 0);
    void leaveFocus(bool background);
    void saveReplay();                     // the session so far into the data folder's replays
    bool keepingReplays();                 // the player's setting is on
    void keepReplay();                     // the session so far kept by the setting, when on
    void watchLevelEnd();
    void replayWritten();                  // a replay file was written into the data folder
    void watchLongPress();                 // a finger held on the save-replay control
    void comeBack();
    bool driverFrame();
    enum class Shown { Go, Last, Failed };   // keep going, the last frame was shown, the screenshot failed
    bool pumpEvents();                       // false: the window was closed
    ScreenSpace prepareScreen();
    Shown present(const ScreenSpace& screen, double dt);

    // How the run went, for finish().
    enum class State { Idle, NoDevices, BootFailed, Running, Failed, Stopped, Done, Finished };

    PlayOptions options_;
    SdlWindow window_;
    Renderer renderer_;
    SdlAudioDevice audio_;
    Engine engine_;
    HouseAds ads_;
    PointerInput pointer_;
    PanelLayout layout_;
    TouchRouter router_;
    DeviceAxes devices_;
    FocusPause focus_;
    ClickHaptics haptics_;
    // Null when a driver runs the frames, so code that uses it tests it first.
    std::unique_ptr<ReplayRecorder> recorder_;
    bool saveReplay_ = false;              // F9: after this frame
    std::map<int, double> heldSince_;      // fingers on the save-replay control: since when (< 0: saved)
    std::string lastScene_;                // the scene of the last frame, to see a level end
    std::uint64_t keptAt_ = 0;             // the frame whose end was last kept (0: none)
    // SDL's finger ids and the slot each one holds; an entry goes when its finger lifts or the
    // page is hidden.
    std::map<SDL_FingerID, int> fingers_;
    // Open controllers by joystick instance id, closed on removal or in finish().
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    bool mouseDown_ = false;
    bool help_ = false;
    // False when a frame limit is set: each of the game's frames then counts as 1/60 s and no
    // audio device is opened.
    bool realTime_ = true;
    double elapsed_ = 0;                     // unscaled seconds shown so far
    int framesShown_ = 0;
    std::vector<std::uint8_t> lastPixels_;   // the last frame a driver showed, for its screenshot
    int lastWidth_ = 0, lastHeight_ = 0;
    // When the previous game frame began; in a paced driver run, the time the previous frame was
    // due.
    std::chrono::steady_clock::time_point last_;
    State state_ = State::Idle;
    ScreenSpace screen_;
    int code_ = 0;
};

// The window and the renderer must open, while a failed audio device only prints a message. Until
// both are up the state is NoDevices, so finish() after an early return leaves the engine alone.
// With a driver the engine isn't booted here.
bool PlaySession::Impl::start() {
    WindowOptions wo;
    wo.width = options_.width;
    wo.height = options_.height;
    wo.allowOffscreen = options_.frames > 0;
    std::string error;
    state_ = State::NoDevices;
    if (!window_.open(wo, &error)) {
        std::fprintf(stderr, "groundwork play: %s\n", error.c_str());
        return false;
    }
    if (!renderer_.init(kShaderTarget, &error)) {
        std::fprintf(stderr, "groundwork play: %s\n", error.c_str());
        return false;
    }
    realTime_ = options_.frames <= 0;
    if (realTime_ && !audio_.open(&error)) std::fprintf(stderr, "groundwork play: %s\n", error.c_str());
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

    engine_.log().setEcho(options_.echoLog);
#if GW_ADS_ENABLED
    // Only builds with ads enabled connect the engine to ads_; the object itself exists and is
    // advanced in either case.
    engine_.system<Ads>().setService(&ads_);
#endif
    engine_.linkOpener = [](const std::string& url) { SDL_OpenURL(url.c_str()); };
    last_ = std::chrono::steady_clock::now();
    // The first frame handles events before prepareScreen() runs, and handOn() converts their
    // pixels with the router's screen, so it needs one now.
    router_.setScreen(window_.screen());
    // The session is always recorded in memory (a few bytes a frame): F9 saves it so far.
    if (!options_.driver)
        recorder_ = std::make_unique<ReplayRecorder>(sessionHeader(options_.boot, window_.screen(), "play"), std::set<std::string>());
    if (!options_.driver && !engine_.boot(options_.boot)) {
        for (auto& l : engine_.log().lines()) std::fprintf(stderr, "%s\n", l.c_str());
        state_ = State::BootFailed;
        return false;
    }
    state_ = State::Running;
    return true;
}

bool PlaySession::Impl::tick() {
    // Ticking after the end is harmless: it returns false and touches nothing.
    if (state_ != State::Running) return false;
    return options_.driver ? driverFrame() : gameFrame();
}

// The game's own frame: events, the engine's frame of real (or fixed) time, the picture.
bool PlaySession::Impl::gameFrame() {
    if (engine_.quitRequested() || !pumpEvents()) {
        state_ = State::Done;
        return false;
    }
    auto now = std::chrono::steady_clock::now();
    double dt = realTime_ ? std::chrono::duration<double>(now - last_).count() : 1.0 / 60.0;
    last_ = now;
    // A long gap, such as the boot before the first frame or a stalled window, advances the game
    // by a tenth of a second at most: 3 s becomes 0.1.
    if (dt > 0.1) dt = 0.1;

    // Comes after the events, so it sees the current captures, and before the save check below, so
    // a completed hold is saved in this same tick.
    watchLongPress();
    ScreenSpace screen = prepareScreen();
    layout_.apply(screen);
    // Device input is applied before the engine runs, so its frame works with what the events just
    // brought.
    devices_.apply(engine_, pointer_);
    engine_.frame(dt);
#ifdef __EMSCRIPTEN__
    // A short buzz with each click sound, where the browser can (navigator.vibrate).
    if (haptics_.clickStarted(engine_)) EM_ASM({ if (navigator.vibrate) navigator.vibrate(12); });
#endif
    // The recorder closes the frame first, so that a replay saved or kept just below includes it.
    if (recorder_) recorder_->frameDone(engine_, dt);
    if (saveReplay_ && recorder_) saveReplay();
    watchLevelEnd();
    Shown shown = present(screen, dt);
    if (shown == Shown::Go) return true;
    // Reaching the frame limit is a normal end, Done; a screenshot that can't be written makes it
    // Failed, which finish() turns into exit code 1.
    state_ = shown == Shown::Failed ? State::Failed : State::Done;
    return false;
}

// Someone else runs the frames (the demo); each of its frames is shown, heard and paced here.
bool PlaySession::Impl::driverFrame() {
    // A driver that has no more frames ends as Done. The other ways out below end as Stopped, and
    // finish() tells the driver which it was.
    if (!options_.driver->frame(engine_)) {
        state_ = State::Done;
        return false;
    }
    if (!pumpEvents() || engine_.quitRequested()) {
        state_ = State::Stopped;
        return false;
    }
    // The driver has already advanced the engine, so the time to show is the engine's own step,
    // not a clock reading.
    double dt = engine_.unscaledDeltaTime();
    if (present(prepareScreen(), dt) != Shown::Go) {
        state_ = State::Stopped;
        return false;
    }
    if (realTime_ && options_.selfPaced) {
        // The frame is due dt / speed after the previous one: at speed 2 a step of 1/60 s lasts
        // about 8.3 ms.
        auto due = last_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(dt / options_.speed));
        std::this_thread::sleep_until(due);
        // Counting from the due time keeps small oversleeps from adding up. The backlog is limited
        // to 100 ms: a frame 400 ms late sets last_ to 100 ms ago, and the other 300 ms are not
        // made up by hurried frames.
        last_ = std::max(due, std::chrono::steady_clock::now() - std::chrono::milliseconds(100));
    }
    return true;
}

// Cleans up according to the state reached, then stores the code and marks the run Finished. A
// repeated call, such as the destructor's, returns the stored code without cleaning up twice.
int PlaySession::Impl::finish() {
    switch (state_) {
    case State::Finished: return code_;
    case State::Idle:
    case State::NoDevices: code_ = 1; break;
    case State::BootFailed:
        engine_.shutdown(false);
        code_ = 1;
        break;
    default:
        if (options_.driver) {
            // The second argument is true when the run was cut short, that is, in any state but
            // Done.
            code_ = options_.driver->finish(engine_, state_ != State::Done);
            // The driver ended before the frame asked for: the screenshot shows its last frame.
            if (options_.frames > 0 && framesShown_ < options_.frames && !options_.screenshot.empty() && !lastPixels_.empty() &&
                !writePng(options_.screenshot, lastPixels_, lastWidth_, lastHeight_)) {
                std::fprintf(stderr, "groundwork: cannot write %s\n", options_.screenshot.string().c_str());
                code_ = 1;
            }
            // start() doesn't boot the engine in a driven run, so it may not be booted at this
            // point.
            if (engine_.booted()) engine_.shutdown(true);
        } else {
            std::string error;
            // The recording is ended before either save below: keepReplay() writes an ended one
            // with save() and an open one with saveSoFar().
            if (recorder_) recorder_->end(engine_);
            if (recorder_ && !options_.record.empty() && !recorder_->save(options_.record, &error)) {
                std::fprintf(stderr, "groundwork play: %s\n", error.c_str());
                state_ = State::Failed;
            }
            // If the last frame's level end was already kept, the frame count still equals keptAt_
            // and the same session isn't written twice.
            if (recorder_ && keptAt_ != engine_.frameCount()) keepReplay();
            engine_.shutdown(true);
            code_ = state_ == State::Failed ? 1 : 0;
        }
        // Pads are closed here because the destructor calls SDL_Quit() after finish().
        for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
        pads_.clear();
        break;
    }
    state_ = State::Finished;
    return code_;
}

// A hidden page counts as going to the background. Fingers, mouse and devices are let go as well,
// since their releases may not arrive while the page is hidden, and each step is recorded in the
// order it is applied. Outside a running session the call does nothing.
void PlaySession::Impl::setHidden(bool hidden) {
    if (state_ != State::Running) return;
    if (hidden) {
        leaveFocus(true);
        router_.cancel();
        record(ReplayEventKind::FingersCancelled);
        devices_.releaseAll();
        record(ReplayEventKind::DevicesReleased);
        fingers_.clear();
        mouseDown_ = false;
    } else {
        comeBack();
    }
}

void PlaySession::Impl::record(ReplayEventKind kind, int id, float value, const std::string& name, Vec2 point) {
    // Without a recorder the call does nothing, so input handlers needn't know whether the run is
    // a driven one.
    if (!recorder_) return;
    ReplayEvent e;
    e.kind = kind;
    e.id = id;
    e.point = point;
    e.value = value;
    e.name = name;
    recorder_->event(e);
}

Vec2 PlaySession::Impl::handOn(ReplayEventKind kind, int id, Vec2 pixel, float value) {
    // This is the screen the router itself holds, so both convert alike. Callers use the result as
    // an argument to the router, which means the event is recorded before the router acts on it.
    const ScreenSpace& screen = router_.screen();
    Vec2 canvas = screen.toCanvas(pixel);
    record(kind, id, value, "", canvas);
    return canvasToPixel(screen, canvas);
}

void PlaySession::Impl::saveReplay() {
    // Cleared before the attempt, so a failed save gives one warning instead of a new try every
    // frame.
    saveReplay_ = false;
    std::filesystem::path file = savedReplayFile(engine_.bootOptions().dataDir);
    std::string error;
    if (recorder_->saveSoFar(engine_, file, &error)) {
        engine_.log().write("replay saved: " + file.string());
        replayWritten();
    } else {
        engine_.log().warn("replay not saved: " + error);
    }
}

// In the browser the data folder reaches IndexedDB only through an explicit sync.
void PlaySession::Impl::replayWritten() {
#ifdef __EMSCRIPTEN__
    EM_ASM({ if (Module.gwSync) Module.gwSync(); });
#endif
}

bool PlaySession::Impl::keepingReplays() {
    // The setting is read at every call, so the player can switch it in mid-session.
    return recorder_ && !options_.keepReplaysSetting.empty() && engine_.booted() &&
           engine_.store().getInt(options_.keepReplaysSetting, 0) != 0;
}

// After frameDone, or after end at the session's end (the recording then holds its last state).
void PlaySession::Impl::keepReplay() {
    if (!keepingReplays()) return;
    const std::filesystem::path& data = engine_.bootOptions().dataDir;
    std::filesystem::path file = savedReplayFile(data, "session");
    std::string error;
    bool saved = recorder_->ended() ? recorder_->save(file, &error) : recorder_->saveSoFar(engine_, file, &error);
    if (!saved) {
        engine_.log().warn("replay not kept: " + error);
        return;
    }
    // Set only after a successful write; when a level's save fails, finish() still tries to keep
    // the session.
    keptAt_ = engine_.frameCount();
    // Old replays are pruned only after the new one is written, so a failed save costs none of
    // them.
    pruneSavedReplays(data, "session", PlayOptions::kKeptReplays);
    engine_.log().write("replay kept: " + file.string());
    replayWritten();
}

// A level ends when its scene gives way to another (the next level, a retry or the menu).
void PlaySession::Impl::watchLevelEnd() {
    const std::string& now = engine_.sceneName();
    // Compares with the scene of the frame before. With levelScene "A", a change from "A" to "B"
    // keeps a replay and one from "B" to "A" doesn't; an empty levelScene turns this off.
    if (!options_.levelScene.empty() && lastScene_ == options_.levelScene && now != lastScene_) keepReplay();
    lastScene_ = now;
}

// Rebuilds the table of holds each frame from the pointers the control has captured now. One that
// lifted or lost its capture drops out, so its next press counts from zero. If the control isn't
// found, all holds are forgotten.
void PlaySession::Impl::watchLongPress() {
    Node* control = options_.saveReplayControl.empty() ? nullptr : engine_.find(options_.saveReplayControl);
    std::map<int, double> held;
    if (control) {
        std::vector<int> slots;
        if (mouseDown_) slots.push_back(kMouseFinger);
        for (auto& [id, slot] : fingers_) slots.push_back(slot);
        for (int slot : slots) {
            if (pointer_.capturedBy(slot) != control) continue;
            auto it = heldSince_.find(slot);
            double since = it == heldSince_.end() ? elapsed_ : it->second;
            // Saves once per hold: pressed at 5.0 s, it fires on the first frame at or past 5.0 +
            // kLongPress, and the -1 then blocks it until the pointer lets go. elapsed_ grows by
            // unscaled time, so a paused game doesn't stop the count.
            if (since >= 0 && elapsed_ - since >= PlayOptions::kLongPress) {
                saveReplay_ = true;
                since = -1;
            }
            held[slot] = since;
        }
    }
    heldSince_.swap(held);
}

void PlaySession::Impl::leaveFocus(bool background) {
    focus_.leave(engine_, background);
    // The recorded focus codes are 2 for the background, 1 for lost focus alone and 0, from
    // comeBack(), for the return.
    record(ReplayEventKind::Focus, background ? 2 : 1);
}

void PlaySession::Impl::comeBack() {
    focus_.comeBack(engine_);
    record(ReplayEventKind::Focus, 0);
}

bool PlaySession::Impl::pumpEvents() {
    // A close request doesn't stop the loop: the rest of the queue is still handled, and the
    // answer is given at the end.
    bool open = true;
    SDL_Event e;
    // In a watch-only run input is taken from the queue and dropped; only a quit event has an
    // effect.
    while (SDL_PollEvent(&e))
        if (options_.watchOnly ? e.type == SDL_QUIT : !handle(e)) open = false;
    return open;
}

// Reads the window afresh each frame and gives one and the same screen to the canvases, the router
// and, through screen_, the page's queries. A resize or a banner that comes or goes thus reaches
// them together.
ScreenSpace PlaySession::Impl::prepareScreen() {
    ScreenSpace screen = window_.screen();
    // While the banner shows, the UI keeps clear of its strip along the top edge.
    if (ads_.bannerShown()) screen.reserveTopStrip(HouseAds::kBannerStrip);
    screen_ = screen;
    fitCanvases(engine_, screen);
    router_.setScreen(screen);
    return screen;
}

// Ads, audio and the picture of the frame the engine just ran; the screenshot at the last frame.
PlaySession::Impl::Shown PlaySession::Impl::present(const ScreenSpace& screen, double dt) {
    elapsed_ += dt;
    // Ads run on unscaled time, so they go on while the game is paused; the renderer gets the
    // engine's deltaTime instead.
    ads_.advance(dt);
    ads_.follow(engine_, screen.canvasSize());
    audio_.sync(engine_);
    renderer_.render(engine_, screen, overlay(elapsed_), engine_.deltaTime());
    ++framesShown_;
    // The limit is checked before swap(), because the back buffer's contents are undefined after
    // it and the screenshot reads the picture just drawn. With a limit of 3, two frames return Go
    // and the third returns Last.
    if (options_.frames > 0 && framesShown_ >= options_.frames) {
        if (!options_.screenshot.empty()) {
            int w = static_cast<int>(screen.width), h = static_cast<int>(screen.height);
            if (!writePng(options_.screenshot, renderer_.readPixels(w, h), w, h)) {
                std::fprintf(stderr, "groundwork: cannot write %s\n", options_.screenshot.string().c_str());
                return Shown::Failed;
            }
        }
        return Shown::Last;
    }
    // A driver may end before the limit, so each earlier frame's pixels are kept for finish() to
    // write. Reading them back costs time, and other runs skip it.
    if (options_.frames > 0 && !options_.screenshot.empty() && options_.driver) {
        lastWidth_ = static_cast<int>(screen.width);
        lastHeight_ = static_cast<int>(screen.height);
        lastPixels_ = renderer_.readPixels(lastWidth_, lastHeight_);
    }
    window_.swap();
    return Shown::Go;
}

Overlay PlaySession::Impl::overlay(double elapsed) const {
    Overlay o;
    o.ads = &ads_;
    if (help_) {
        o.help = devices_.helpLines();
        o.help.push_back("F1  this help      F2  arrange the controls      F9  save a replay      F11  fullscreen");
        o.helpTitle = "Keys";
    }
    // The arranging hint wins over the starting one, which runs with a frame limit don't show.
    if (layout_.editing()) o.hint = "Arranging controls: drag to move, mouse wheel to resize, F2 when done";
    else if (options_.frames <= 0 && elapsed < kHintSeconds) o.hint = "F1: keys and controls";
    return o;
}

Vec2 PlaySession::Impl::mousePixel(int x, int y) const {
    // SDL gives the mouse in window units and the router takes drawable pixels: at a ratio of 2,
    // (100, 50) becomes (200, 100).
    float r = window_.pixelRatio();
    return Vec2(static_cast<float>(x) * r, static_cast<float>(y) * r);
}

// A touch keeps its slot until its finger lifts. A new one gets the lowest number from 1 that is
// free: with 1 and 3 taken, it gets 2.
int PlaySession::Impl::fingerSlot(SDL_FingerID id) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    int slot = 1;
    for (bool taken = true; taken; ++slot) {
        taken = false;
        for (auto& [k, v] : fingers_) if (v == slot) taken = true;
        // Leaves before the loop's own increment, so slot still holds the free number.
        if (!taken) break;
    }
    fingers_[id] = slot;
    return slot;
}

// Sorts one event to its handler. Types not named here fall through to pointerEvent(), which
// ignores those it doesn't know.
bool PlaySession::Impl::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys and buttons let go while another window has the focus send no release here, so
            // everything held is dropped now; otherwise a key could keep driving its axis.
            leaveFocus(false);
            router_.cancel();
            record(ReplayEventKind::FingersCancelled);
            devices_.releaseAll();
            record(ReplayEventKind::DevicesReleased);
            mouseDown_ = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: leaveFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        // Shown again: a browser tab delivers its hidden and shown events together when it
        // comes back (a hidden page runs no frames), and the last one must win.
        case SDL_WINDOWEVENT_SHOWN: comeBack(); break;
        default: break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND: leaveFocus(true); break;
    case SDL_APP_DIDENTERFOREGROUND: comeBack(); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        SDL_Keycode k = e.key.keysym.sym;
        // These shortcuts act on the first press and leave the switch at once, so they reach
        // neither the devices nor the recorded keys.
        if (down && !e.key.repeat) {
            if (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) { window_.toggleFullscreen(); break; }
            if (k == SDLK_F1) { help_ = !help_; break; }
            if (k == SDLK_F9) { saveReplay_ = true; break; }
            // Pointers are cancelled at each switch, so a press begun in play doesn't turn into a
            // drag of the controls, or the reverse.
            if (k == SDLK_F2) { layout_.setEditing(!layout_.editing()); router_.cancel(); break; }
        }
        // A repeat changes nothing about a key already down, so it is neither applied nor
        // recorded.
        if (!e.key.repeat) {
            std::string name = keyName(k);
            if (!name.empty()) {
                devices_.setKey(name, down);
                record(ReplayEventKind::Key, down ? 1 : 0, 0, name);
            }
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: controllerEvent(e); break;
    default: pointerEvent(e); break;
    }
    return true;
}

void PlaySession::Impl::pointerEvent(const SDL_Event& e) {
    int dw = 0, dh = 0;
    // Finger positions arrive as fractions of the window, and the drawable size turns them into
    // pixels: 0.5 across a width of 1920 is 960.
    SDL_GL_GetDrawableSize(window_.handle(), &dw, &dh);
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // A mouse event that SDL made from a touch is skipped, since the finger event covers the
        // same press and it would count twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        mouseDown_ = true;
        router_.down(kMouseFinger, handOn(ReplayEventKind::FingerDown, kMouseFinger, mousePixel(e.button.x, e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        // Movement matters only during a left-button drag. Losing the focus clears mouseDown_, so
        // what follows from that old press is ignored here and in the release below.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
        router_.move(kMouseFinger, handOn(ReplayEventKind::FingerMove, kMouseFinger, mousePixel(e.motion.x, e.motion.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return;
        mouseDown_ = false;
        router_.up(kMouseFinger, handOn(ReplayEventKind::FingerUp, kMouseFinger, mousePixel(e.button.x, e.button.y)));
        break;
    case SDL_MOUSEWHEEL: {
        // The event supplies only the amount of turning; the place is the mouse's current
        // position.
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        router_.wheel(handOn(ReplayEventKind::Wheel, 0, mousePixel(x, y), static_cast<float>(e.wheel.y)), static_cast<float>(e.wheel.y));
        break;
    }
    case SDL_FINGERDOWN:
        // The order in which the two fingerSlot() calls run isn't fixed, but whichever is first
        // assigns the slot and the other finds it, so the router and the recording agree.
        router_.down(fingerSlot(e.tfinger.fingerId), handOn(ReplayEventKind::FingerDown, fingerSlot(e.tfinger.fingerId), Vec2(e.tfinger.x * dw, e.tfinger.y * dh)));
        break;
    case SDL_FINGERMOTION:
        router_.move(fingerSlot(e.tfinger.fingerId), handOn(ReplayEventKind::FingerMove, fingerSlot(e.tfinger.fingerId), Vec2(e.tfinger.x * dw, e.tfinger.y * dh)));
        break;
    case SDL_FINGERUP:
        router_.up(fingerSlot(e.tfinger.fingerId), handOn(ReplayEventKind::FingerUp, fingerSlot(e.tfinger.fingerId), Vec2(e.tfinger.x * dw, e.tfinger.y * dh)));
        // Erased after up(), which still needs the slot; the number is then free for the next
        // finger.
        fingers_.erase(e.tfinger.fingerId);
        break;
    default: break;
    }
}

void PlaySession::Impl::controllerEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // The added event carries a device index, while removal carries an instance id, so the pad
        // is stored under the latter. One that can't be opened is skipped.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
            pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            // A stick or button held when the pad went away will send no release, so its input is
            // dropped here.
            devices_.releaseAll();
            record(ReplayEventKind::DevicesReleased);
        }
        break;
    case SDL_CONTROLLERAXISMOTION: {
        // Scales the 16-bit reading: 32767 gives 1 and 16384 about 0.5.
        float v = static_cast<float>(e.caxis.value) / 32767.f;
        // Stays empty for axes not listed, such as the triggers, and then nothing is set or
        // recorded.
        std::optional<std::pair<PadAxis, float>> to;
        switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: to = {PadAxis::LeftX, v}; break;
        // SDL's vertical axes grow downwards; the sign is turned so that pushing up is positive.
        case SDL_CONTROLLER_AXIS_LEFTY: to = {PadAxis::LeftY, -v}; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: to = {PadAxis::RightX, v}; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: to = {PadAxis::RightY, -v}; break;
        default: break;
        }
        if (to) {
            devices_.setPadAxis(to->first, to->second);
            record(ReplayEventKind::PadAxis, static_cast<int>(to->first), to->second);
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        std::optional<PadButton> to;
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: to = PadButton::A; break;
        case SDL_CONTROLLER_BUTTON_B: to = PadButton::B; break;
        case SDL_CONTROLLER_BUTTON_X: to = PadButton::X; break;
        case SDL_CONTROLLER_BUTTON_Y: to = PadButton::Y; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: to = PadButton::DpadUp; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: to = PadButton::DpadDown; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: to = PadButton::DpadLeft; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: to = PadButton::DpadRight; break;
        // Start toggles the help on the press alone and leaves `to` empty, so it goes to neither
        // the devices nor the recording.
        case SDL_CONTROLLER_BUTTON_START: if (down) help_ = !help_; break;
        default: break;
        }
        if (to) {
            devices_.setPadButton(*to, down);
            record(ReplayEventKind::PadButton, static_cast<int>(*to), down ? 1.f : 0.f);
        }
        break;
    }
    default: break;
    }
}

// The hint stops SDL from making mouse events out of touches. SDL_SetMainReady() is for programs
// that don't enter through SDL's own main and must come before SDL is initialized, so both calls
// precede Impl.
PlaySession::PlaySession(const Registry& registry, const PlayOptions& options) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetMainReady();
    impl_ = std::make_unique<Impl>(registry, options);
}

// finish() covers a session dropped midway. Impl is then destroyed while SDL is still up, because
// it owns the window and the audio device, and SDL_Quit() comes last.
PlaySession::~PlaySession() {
    impl_->finish();
    impl_.reset();
    SDL_Quit();
}

bool PlaySession::start() { return impl_->start(); }
bool PlaySession::tick() { return impl_->tick(); }
int PlaySession::finish() { return impl_->finish(); }
Engine& PlaySession::engine() { return impl_->engine(); }
const HouseAds& PlaySession::ads() const { return impl_->ads(); }
ScreenSpace PlaySession::screen() const { return impl_->screen(); }
void PlaySession::setHidden(bool hidden) { impl_->setHidden(hidden); }

// The blocking form of the session. finish() is called even when start() fails, as it is what
// turns that failure into the exit code; the destructor's second finish() then changes nothing.
int runPlaySession(const Registry& registry, const PlayOptions& options) {
    PlaySession session(registry, options);
    if (session.start())
        while (session.tick()) {}
    return session.finish();
}

} // namespace gw
