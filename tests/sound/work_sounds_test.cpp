// The work's sounds as heard in a capture of small sites: an engine's pitch follows the throttle,
// the reverse beeper sounds only backwards, the hydraulics only while a joint moves (loudest at
// its end stop), a landing's thud grows with the impact speed, pause silences, nothing clips.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

#include "platform/core/settings_store.h"
#include "platform/physics/physics_components.h"
#include "platform/ui/ui.h"
#include "sound/work_sounds.h"
#include "support/capture_support.h"
#include "support/test_world.h"

namespace gw {
namespace {

using audio_test::bandPeak;
using audio_test::decibels;
using audio_test::peakOf;
using audio_test::rms;
using audio_test::Sound;
using audio_test::toneLevel;
using audio_test::zeroCrossingRate;

// The frequency toneLevel measures to tell the reverse beeper from the engine, in Hz.
constexpr float kBeeperHz = 1250;

// Ground, an eye 12 m behind the machines, the work sounds, and the site's own nodes.
std::string site(const std::string& nodes) {
    // The comma is added only when there are nodes to follow it, so an empty argument still gives
    // valid JSON.
    return R"([
      {"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxVolume","fields":{"size":[400,1,400]}}]},
      {"name":"Eye","position":[0,3,-12],"components":[{"type":"Camera"}]},
      {"name":"Sounds","components":[{"type":"WorkSounds"}]})" + (nodes.empty() ? "" : "," + nodes) + "]";
}

// The control's paths (Body, Body/Boom and so on) follow the nested children below, so renaming or
// moving a child means changing the path too. The boom's upper limit of 30 is the end stop the
// hydraulics test drives into.
const char* kExcavator = R"(
  {"name":"Excavator","position":[0,1,0],"components":[
     {"type":"Body","fields":{"mass":2000}},{"type":"BoxVolume","fields":{"size":[2,1,3]}},
     {"type":"Vehicle","fields":{"playerControl":true,"maxSpeed":8}},
     {"type":"AudioSource","fields":{"clip":"motor","loop":true,"playOnAwake":true}},
     {"type":"ExcavatorControl","fields":{"body":"Body","lBow":"Body/Boom","arm":"Body/Boom/Arm","hand":"Body/Boom/Arm/Bucket",
        "minBody":-90,"maxBody":90,"minLBow":-30,"maxLBow":30,"minArm":-40,"maxArm":40,"minHand":-60,"maxHand":40}}],
   "children":[{"name":"Body","children":[{"name":"Boom","children":[{"name":"Arm","children":[{"name":"Bucket"}]}]}]}]})";

const char* kPalletJack = R"(
  {"name":"Jack","position":[0,0.6,0],"components":[
     {"type":"Body","fields":{"mass":500}},{"type":"BoxVolume","fields":{"size":[1.2,0.6,2]}},
     {"type":"Vehicle","fields":{"playerControl":true,"maxSpeed":10}},
     {"type":"PalletJack","fields":{"lifter":"Forks"}}],
   "children":[{"name":"Forks","position":[0,-0.2,1.2]}]})";

const char* kTruck = R"(
  {"name":"Truck","position":[0,1,0],"components":[
     {"type":"Body","fields":{"mass":4000}},{"type":"BoxVolume","fields":{"size":[2.5,1.5,6]}},
     {"type":"Vehicle","fields":{"playerControl":true,"maxSpeed":25}}]})";

// One site with the sound volume at full, started, and captured frame by frame.
class Site {
public:
    // The volume has to be stored and flushed before start(), in the same data folder the engine
    // boots with. The constructor cannot stop a test, so it keeps the result in started for each
    // test to assert.
    explicit Site(const std::string& nodes) {
        w.scene("Site", site(nodes));
        SettingsStore store(w.engine->log());
        store.open(w.data);
        store.setFloat("Sound", 1);
        store.flush();
        started = w.start();
    }
    // The step runs before each frame with the seconds since this capture began. The first frame,
    // run by start(), is already past by then and is not in the recording.
    template <class Step> Sound capture(double seconds, Step step) {
        return audio_test::record(*w.engine, w.data / "capture.wav", seconds, step);
    }
    void axis(const std::string& name, float v) { w.engine->setAxis(name, v); }

    test::TestWorld w;
    bool started = false;
};

TEST(WorkSoundsCapture, AnEnginesPitchAndLevelAreClearlyHigherAtFullThrottleThanAtIdle) {
    struct Case { const char* machine; const char* nodes; };
    for (const Case& c : {Case{"excavator (diesel)", kExcavator}, Case{"pallet jack (light)", kPalletJack}, Case{"truck", kTruck}}) {
        SCOPED_TRACE(c.machine);
        Site site(c.nodes);
        ASSERT_TRUE(site.started);
        // The throttle opens at 3 s. The measured windows, 1 to 3 s and 4.5 to 6 s, leave out the
        // start and the rev that follows the opening.
        Sound s = site.capture(6, [&](double t) { site.axis("Throttle", t >= 3 ? 1.f : 0.f); });
        ASSERT_EQ(s.rate, app::AudioCapture::kSampleRate);
        auto idle = s.mono(1, 3), full = s.mono(4.5, 6);
        float zIdle = zeroCrossingRate(idle, s.rate), zFull = zeroCrossingRate(full, s.rate);
        std::cout << "[figures] " << c.machine << ": zero crossings idle " << zIdle << "/s, full " << zFull
                  << "/s; level idle " << decibels(rms(idle)) << " dB, full " << decibels(rms(full)) << " dB\n";
        // Zero crossings stand in for pitch: a higher note changes sign more often. The ratio is
        // free of the absolute pitch, so one bound serves all three machines.
        EXPECT_GT(zFull, 1.5f * zIdle);
        EXPECT_GT(rms(full), rms(idle));
        EXPECT_LT(s.peak(), 1.f);
    }
}

TEST(WorkSoundsCapture, TheReverseBeeperSoundsOnlyWhileDrivingBackwards) {
    Site site(kExcavator);
    ASSERT_TRUE(site.started);
    // Forward 3 s, standing 2 s, backwards 3 s.
    Sound s = site.capture(8, [&](double t) { site.axis("Throttle", t < 3 ? 1.f : t < 5 ? 0.f : -1.f); });
    float forward = toneLevel(s.mono(1, 3), s.rate, kBeeperHz);
    // Reverse throttle starts at 5 s, and the window opens a second later to give the machine time
    // to begin rolling backwards.
    float backwards = toneLevel(s.mono(6, 8), s.rate, kBeeperHz);
    std::cout << "[figures] beeper tone forward " << decibels(forward) << " dB, backwards " << decibels(backwards) << " dB\n";
    // Ten times the amplitude is 20 dB. The ratio alone could pass on two tiny values, so the next
    // check also asks for an audible tone.
    EXPECT_GT(backwards, 10.f * forward);
    EXPECT_GT(backwards, 0.01f);
}

TEST(WorkSoundsCapture, TheHydraulicsWhineOnlyWhileAJointMovesAndLoudestAtItsEndStop) {
    Site site(kExcavator);
    ASSERT_TRUE(site.started);
    // Still 2 s, the boom moving up toward its 30 degree limit, then held there.
    Sound s = site.capture(7, [&](double t) { site.axis("execLBow", t >= 2 ? 1.f : 0.f); });
    // The strongest of the tones from 730 to 810 Hz is taken, so the whine may shift in pitch
    // inside the band and still be found. The engine idles in all three windows, so what differs
    // between them is the joint.
    float still = bandPeak(s.mono(0.5, 2), s.rate, 730, 810);
    // Starts 0.2 s after the boom is set moving and ends early, to catch it before it reaches its
    // limit.
    float moving = bandPeak(s.mono(2.2, 2.6), s.rate, 730, 810);
    float endStop = bandPeak(s.mono(6, 7), s.rate, 730, 810);
    std::cout << "[figures] hydraulic whine still " << decibels(still) << " dB, moving " << decibels(moving)
              << " dB, at the end stop " << decibels(endStop) << " dB\n";
    EXPECT_GT(moving, 4.f * still);
    EXPECT_GT(endStop, 1.3f * moving);
}

TEST(WorkSoundsCapture, ALandingsThudGrowsWithTheImpactSpeed) {
    // Starts at zero, so the first stone only has to make some sound. Each later one must beat the
    // one before by 1.4, which puts the third above 1.96 times the first.
    float last = 0;
    for (float height : {0.5f, 1.5f, 4.f}) {
        SCOPED_TRACE(height);
        // The ground is 1 m thick and centred at -0.5, so its top is at y = 0. A height of 1.5
        // places the stone's centre at 2.0.
        std::string stone = R"({"name":"Stone","position":[0,)" + std::to_string(height + 0.5f) +
                            R"(,0],"components":[{"type":"Body","fields":{"mass":300,"gravity":false}},{"type":"BoxVolume"}]})";
        Site site(stone);
        ASSERT_TRUE(site.started);
        Body* body = site.w.node("/Stone")->get<Body>();
        // Without gravity the stone hangs still for the first 1.5 s, which gives a silent stretch
        // to compare with. Setting the same value again on later frames changes nothing.
        Sound s = site.capture(4, [&](double t) { if (t >= 1.5) body->setGravity(true); });
        float quiet = peakOf(s.mono(0, 1.5)), thud = peakOf(s.mono(1.5, 4));
        std::cout << "[figures] stone falling " << height << " m: thud peak " << thud << "\n";
        // Exactly zero: this site has no machine, so nothing may be mixed in before the fall.
        EXPECT_EQ(quiet, 0.f);
        EXPECT_GT(thud, 1.4f * last);
        last = thud;
    }
    // last now holds the thud from 4 m, the loudest of the three if the growth checks held.
    EXPECT_LT(last, 1.f);
}

TEST(WorkSoundsCapture, PauseSilencesTheMixAndTheLoudestWorkNeverClips) {
    Site site(kExcavator);
    ASSERT_TRUE(site.started);
    // Everything at once: full throttle, all four joints, then paused for 2 s, then on again.
    Sound s = site.capture(7, [&](double t) {
        for (const char* a : {"Throttle", "execBody", "execLBow", "execArm", "execHand"}) site.axis(a, 1);
        // Set on every frame, so the pause begins at 3 s and is lifted at 5 s by the same line.
        site.w.engine->setAudioPause(t >= 3 && t < 5);
    });
    EXPECT_GT(rms(s.mono(1, 3)), 0.02f);
    // The window opens 0.05 s, or three frames, after the pause begins, so sound from the
    // changeover is not counted. From there on the silence must be exact.
    EXPECT_EQ(peakOf(s.mono(3.05, 5)), 0.f);
    EXPECT_GT(rms(s.mono(5.1, 7)), 0.02f);
    EXPECT_LT(s.peak(), 1.f);
}

TEST(WorkSoundsCapture, EachMomentHasItsSoundATapAHookTakingALoadPouringSandTheCompletedLevelAndTheGameOver) {
    // Nothing here may sound by itself: both panels are inactive, the sand is not emitting, and
    // the load lies 20 m to the side of the hook. Each case then changes one of these things.
    const char* ui = R"(
      {"name":"Manager","components":[{"type":"GameManager","fields":{"pnLevelComplete":"/Complete","pnGameOver":"/Over"}}]},
      {"name":"Complete","active":false},{"name":"Over","active":false},
      {"name":"Go","components":[{"type":"Button"}]},
      {"name":"Hook","position":[0,4,0],"components":[{"type":"Body","fields":{"kinematic":true}},
         {"type":"BoxVolume","fields":{"trigger":true}},{"type":"CraneHook"}]},
      {"name":"Load","tag":"PickAble","position":[20,0.5,0],"components":[{"type":"BoxVolume","fields":{"trigger":true}}]},
      {"name":"Chute","position":[0,2,0],"components":[{"type":"Particles","fields":{"preset":"sand","emitting":false}}]})";
    struct Case { const char* what; std::function<void(Site&)> act; };
    const Case cases[] = {
        {"tap", [](Site& s) { s.w.node("/Go")->get<Button>()->pressed = true; }},
        {"hook takes a load", [](Site& s) { s.w.node("/Load")->setPosition(Vec3(0, 4, 0)); }},
        {"sand pours", [](Site& s) { s.w.node("/Chute")->get<Particles>()->emitting = true; }},
        {"level complete", [](Site& s) { s.w.node("/Complete")->setActive(true); }},
        {"game over", [](Site& s) { s.w.node("/Over")->setActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new site for each case, so one moment's sound cannot carry over into the silent first
        // second of the next.
        Site site(ui);
        ASSERT_TRUE(site.started);
        bool done = false;
        Sound s = site.capture(2, [&](double t) {
            // done is updated after the test, so the act runs on the first frame at or past 1 s
            // and not again.
            if (t >= 1 && !done) c.act(site);
            done = t >= 1;
        });
        EXPECT_EQ(peakOf(s.mono(0, 1)), 0.f);
        EXPECT_GT(peakOf(s.mono(1, 2)), 0.05f);
    }
}

TEST(WorkSoundsCapture, TheGameplaySceneGetsItsWorkSoundsFromTheGameManager) {
    test::TestWorld w;
    // The scene lists no WorkSounds, so the one found below must have been added at run time.
    w.scene("GamePlay", R"([{"name":"Manager","components":[{"type":"GameManager"}]}])");
    ASSERT_TRUE(w.start());
    ASSERT_NE(w.engine->findScript<WorkSounds>(), nullptr);
    w.frame();
    // Still one after another frame: the manager must not add a second.
    EXPECT_EQ(w.engine->findAll<WorkSounds>().size(), 1u);
}

} // namespace
} // namespace gw
