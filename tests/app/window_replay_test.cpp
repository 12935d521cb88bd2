// A session in the window (SDL's offscreen driver, real time, so frames of varied length) with
// synthetic touches, a key and a focus loss, recorded by the play session and replayed headless:
// the replay ends with the recorded state, and so do the parts of it saved by F9 and by a long
// press on the pause button. Its own executable: it opens a GL context, whose
// driver keeps allocations to the end of the process.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <SDL.h>

#include "app/app_types.h"
#include "app/replay.h"
#include "platform/core/registry.h"
#include "platform/core/settings_store.h"
#include "platform/input/pointer_input.h"
#include "platform/input/replay_format.h"
#include "platform/input/replay_input.h"
#include "platform/window/play_session.h"
#include "support/test_world.h"

extern "C" int __lsan_is_turned_off() { return 1; }

namespace gw {
namespace {

namespace fs = std::filesystem;

void pushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// A window session that starts straight in a mode 2 level with its settings in dataDir.
PlayOptions modeTwoGamePlay(const fs::path& dataDir) {
    PlayOptions o;
    o.boot.contentDir = GW_CONTENT_DIR;
    o.boot.dataDir = dataDir;
    o.boot.startScene = "GamePlay";
    o.boot.values["mode"] = 2;
    return o;
}

void pushWindow(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

// What the test's player does before frame i.
void playerAt(int i) {
    if (i == 20) pushFinger(SDL_FINGERDOWN, 7, 0.15f, 0.75f);            // a drag on the left
    if (i > 20 && i < 60) pushFinger(SDL_FINGERMOTION, 7, 0.15f + 0.004f * (i - 20), 0.75f - 0.003f * (i - 20));
    if (i == 60) pushFinger(SDL_FINGERUP, 7, 0.31f, 0.63f);
    if (i == 70) pushFinger(SDL_FINGERDOWN, 9, 0.7f, 0.45f);             // a tap in the middle right
    if (i == 72) pushFinger(SDL_FINGERUP, 9, 0.7f, 0.45f);
    if (i == 80) pushKey(SDL_KEYDOWN, SDLK_w);
    if (i == 130) pushKey(SDL_KEYUP, SDLK_w);
    if (i == 140) pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    if (i == 150) pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    if (i == 160) pushFinger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);              // a free finger orbits the view
    if (i > 160 && i < 190) pushFinger(SDL_FINGERMOTION, 3, 0.5f + 0.01f * (i - 160), 0.5f);
    if (i == 190) pushFinger(SDL_FINGERUP, 3, 0.8f, 0.5f);
    if (i == 200) pushKey(SDL_KEYDOWN, SDLK_F9);                         // saves the session so far
    if (i == 201) pushKey(SDL_KEYUP, SDLK_F9);
}

std::string replayHeadless(const fs::path& file) {
    std::vector<std::string> args = {"groundwork", "replay", file.string(), "--headless", "--content", GW_CONTENT_DIR};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out;
    int code = app::replay(static_cast<int>(argv.size()), argv.data(), out);
    return std::to_string(code) + " " + out.str();
}

// Each file read and replayed headless to a match; their frame counts, smallest first (a file
// that cannot be read is left out, so a short list fails the caller's size check).
std::vector<std::size_t> framesOfMatchingReplays(const std::vector<fs::path>& files) {
    std::vector<std::size_t> frames;
    for (auto& f : files) {
        auto r = readReplay(f);
        EXPECT_TRUE(r.replay) << r.error;
        if (!r.replay) continue;
        frames.push_back(r.replay->frames.size());
        EXPECT_EQ(replayHeadless(f), "0 replay: match (" + std::to_string(frames.back()) + " frames)\n");
    }
    std::sort(frames.begin(), frames.end());
    return frames;
}

TEST(WindowReplay, ATouchedSessionOfVariedFramesAndItsSavesByKeyAndLongPressReplayHeadless) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::path dir = test::freshDir("window-replay");
    fs::create_directories(dir / "data");

    Registry registry;
    registerAppTypes(registry);
    PlayOptions o = modeTwoGamePlay(dir / "data");
    o.record = dir / "session.gwr";
    o.saveReplayControl = "/MainCanvas/InPlay/Pause";
    constexpr int kFrames = 300;
    int pressedAt = 0;
    {
        PlaySession session(registry, o);
        ASSERT_TRUE(session.start());
        for (int i = 0; i < kFrames; ++i) {
            playerAt(i);
            // A long press on the pause button, from frame 210 until well past kLongPress.
            if (i == 210 || i == 299) {
                Node* pause = session.engine().find(o.saveReplayControl);
                ASSERT_TRUE(pause && pause->activeInTree());
                ScreenSpace screen = session.screen();
                Vec2 pixel = canvasToPixel(screen, PointerInput(session.engine()).centreOf(*pause));
                pushFinger(i == 210 ? SDL_FINGERDOWN : SDL_FINGERUP, 11, pixel.x / screen.width, pixel.y / screen.height);
                if (i == 210) pressedAt = static_cast<int>(session.engine().frameCount());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds((i * 7) % 23));
            ASSERT_TRUE(session.tick()) << i;
        }
        ASSERT_EQ(session.finish(), 0);
    }

    auto read = readReplay(o.record);
    ASSERT_TRUE(read.replay) << read.error;
    std::set<double> lengths;
    std::set<ReplayEventKind> kinds;
    for (auto& f : read.replay->frames) {
        lengths.insert(f.seconds);
        for (auto& e : f.events) kinds.insert(e.kind);
    }
    EXPECT_GT(lengths.size(), 10u);
    for (auto k : {ReplayEventKind::FingerDown, ReplayEventKind::FingerMove, ReplayEventKind::FingerUp, ReplayEventKind::Key,
                   ReplayEventKind::Focus})
        EXPECT_TRUE(kinds.count(k)) << static_cast<int>(k);

    EXPECT_EQ(replayHeadless(o.record), "0 replay: match (" + std::to_string(kFrames) + " frames)\n");

    // F9 before frame 200 saved the session up to that frame's end into the data folder; the
    // long press saved it once more, a second or so after it began.
    std::vector<fs::path> saved;
    for (auto& entry : fs::directory_iterator(dir / "data" / "replays")) saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 2u);
    std::vector<std::size_t> frames = framesOfMatchingReplays(saved);
    ASSERT_EQ(frames.size(), saved.size());
    EXPECT_EQ(frames[0], 201u);
    EXPECT_GT(frames[1], static_cast<std::size_t>(pressedAt));
    EXPECT_LT(frames[1], 299u);
    fs::remove_all(dir);
}

// With "Keep replays" on, the end of a level (the pause panel's way to the menu) and the end of
// the session each keep the session so far as a replay; only the newest kept files stay, and
// nothing else in the folder is touched.
TEST(WindowReplay, KeepReplaysKeepsTheSessionAtALevelEndAndAtTheEndAndOnlyTheNewestOfThem) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fs::path dir = test::freshDir("window-keep");
    fs::path replays = dir / "data" / "replays";
    fs::create_directories(replays);
    {
        Log log;
        SettingsStore store(log);
        store.open(dir / "data");
        store.setInt("KeepReplays", 1);
        store.flush();
    }
    // Older kept sessions, numbered ones among them, and files that are not kept sessions.
    std::vector<std::string> old;
    for (int i = 0; i < 9; ++i) old.push_back("session-20200101-00000" + std::to_string(i) + ".gwr");
    for (const char* n : {"session-20200101-000005-2.gwr", "session-20200101-000005-10.gwr"}) old.push_back(n);
    std::vector<std::string> others = {"replay-20200101-000000.gwr", "notes.txt", "session-old.gwr", "session-20200101-00000x.gwr"};
    for (auto& n : old) std::ofstream(replays / n) << "x";
    for (auto& n : others) std::ofstream(replays / n) << "x";

    Registry registry;
    registerAppTypes(registry);
    PlayOptions o = modeTwoGamePlay(dir / "data");
    o.keepReplaysSetting = "KeepReplays";
    o.levelScene = "GamePlay";
    std::uint64_t leftAt = 0;
    {
        PlaySession session(registry, o);
        ASSERT_TRUE(session.start());
        // The player taps the first of these that shows (again, if a tap came too early): the
        // briefing's close, then the pause button, then the pause panel's way to the menu.
        const std::vector<std::string> targets = {"/MainCanvas/Briefing/Panel/Close", "/MainCanvas/InPlay/Pause", "/MainCanvas/Pause/MainMenu"};
        bool menuTapped = false;
        int downAt = -1;
        Vec2 at;
        // Frames of about 1/60 s, so the half second the menu button waits passes in a few dozen.
        for (int i = 0; i < 600 && !leftAt; ++i) {
            Node* n = nullptr;
            for (std::size_t k = 0; k < targets.size() && !n; ++k) {
                Node* t = session.engine().find(targets[k]);
                if (t && t->activeInTree()) n = t;
            }
            if (downAt < 0 && !menuTapped && i >= 30 && i % 10 == 0 && n) {
                ScreenSpace screen = session.screen();
                Vec2 pixel = canvasToPixel(screen, PointerInput(session.engine()).centreOf(*n));
                at = Vec2(pixel.x / screen.width, pixel.y / screen.height);
                pushFinger(SDL_FINGERDOWN, 5, at.x, at.y);
                downAt = i;
                menuTapped = n->path() == targets.back();
            } else if (downAt >= 0 && i == downAt + 2) {
                pushFinger(SDL_FINGERUP, 5, at.x, at.y);
                downAt = -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            ASSERT_TRUE(session.tick()) << i;
            if (session.engine().sceneName() != "GamePlay") leftAt = session.engine().frameCount();
        }
        ASSERT_GT(leftAt, 0u) << "the level did not end";
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(session.tick());
        ASSERT_EQ(session.finish(), 0);
    }

    std::set<std::string> names;
    std::vector<fs::path> kept;
    for (auto& entry : fs::directory_iterator(replays)) {
        std::string name = entry.path().filename().string();
        names.insert(name);
        if (std::count(old.begin(), old.end(), name) + std::count(others.begin(), others.end(), name) == 0) kept.push_back(entry.path());
    }
    for (auto& n : others) EXPECT_TRUE(names.count(n)) << n;
    ASSERT_EQ(kept.size(), 2u);
    // Ten kept sessions in all: the two new ones and the eight newest of the old (by time, then number).
    EXPECT_EQ(names.size(), others.size() + PlayOptions::kKeptReplays);
    for (const char* gone : {"session-20200101-000000.gwr", "session-20200101-000001.gwr", "session-20200101-000002.gwr"})
        EXPECT_FALSE(names.count(gone)) << gone;
    for (const char* stays : {"session-20200101-000003.gwr", "session-20200101-000005-2.gwr", "session-20200101-000005-10.gwr"})
        EXPECT_TRUE(names.count(stays)) << stays;

    std::vector<std::size_t> frames = framesOfMatchingReplays(kept);
    ASSERT_EQ(frames.size(), kept.size());
    EXPECT_EQ(frames[0], leftAt);
    EXPECT_EQ(frames[1], leftAt + 20);
    fs::remove_all(dir);
}

} // namespace
} // namespace gw
