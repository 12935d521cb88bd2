// Procedural clips and the mixer that plays the scene's AudioSources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/mixer.h"
#include "platform/audio/procedural_clips.h"
#include "platform/core/components.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Checks the generated clips, then the mixer that turns a scene's AudioSource components into
// stereo sound. The mixer tests start a TestWorld, call sync() so that the mixer takes over the
// state of sources, listener and pause, and pull blocks with mix() to measure their peaks. After a
// change to the scene they sync again before listening. Volume and position changes are eased, so
// a short block is mixed and thrown away before an exact level is checked. Most run at 8 kHz,
// where 8 frames are one millisecond.
TEST(ProceduralClips, EveryClipIsMadeInRangeAndTheLoopsHaveNoSeam) {
    struct Case { const char* name; double seconds; bool loops; };
    const Case cases[] = {{"click", 0.05, false}, {"motor", 1, true}, {"crane", 1, true}, {"horn", 0.9, false}, {"music", 16, true},
                          {"tap", 0.04, false}, {"unlock", 0.6, false}, {"complete", 1.4, false}, {"gameover", 1.3, false},
                          {"engine_diesel", 1, true}, {"engine_light", 1, true}, {"engine_truck", 1, true},
                          {"hydraulic", 1, true}, {"winch", 1, true}, {"beeper", 1, true}, {"drum", 1, true},
                          {"sand", 1, true}, {"clank", 0.5, false}, {"thud", 0.45, false}};
    // Ties the table to the clip list: a new clip fails here until it has a row with its length
    // and whether it loops.
    ASSERT_EQ(clipNames().size(), std::size(cases));
    for (const Case& c : cases) {
        std::vector<float> s = makeClip(c.name, 8000);
        ASSERT_EQ(s.size(), static_cast<size_t>(8000 * c.seconds)) << c.name;
        float peak = 0;
        for (float x : s) peak = std::max(peak, std::abs(x));
        EXPECT_GT(peak, 0.05f) << c.name;
        EXPECT_LE(peak, 1.f) << c.name;
        if (c.loops) {
            // The step from the last sample back to the first is no bigger than a usual step.
            float wrap = std::abs(s.front() - s.back()), usual = 0;
            // The bound is the largest step inside the clip itself, so a rough, noisy loop may
            // jump further at its seam than a smooth one.
            for (size_t i = 1; i < s.size(); ++i) usual = std::max(usual, std::abs(s[i] - s[i - 1]));
            EXPECT_LE(wrap, usual) << c.name;
        }
    }
    EXPECT_TRUE(makeClip("nope", 8000).empty());
    EXPECT_FALSE(isKnownClip("nope"));
}

// Motor starts by itself, Click waits for play(), and Odd starts with a clip name that does not
// exist.
const char* kSounds = R"([
  { "name": "Ears", "components": [ { "type": "AudioListener" } ] },
  { "name": "Motor", "components": [ { "type": "AudioSource", "fields": { "clip": "motor", "loop": true, "playOnAwake": true, "volume": 0.5 } } ] },
  { "name": "Click", "components": [ { "type": "AudioSource", "fields": { "clip": "click" } } ] },
  { "name": "Odd", "components": [ { "type": "AudioSource", "fields": { "clip": "whistle", "playOnAwake": true } } ] }
])";

// Peak over both channels of the next `frames` frames. It also moves the mixer on by that much, so
// a call whose result is dropped just lets time pass: 800 frames are 0.1 s at 8 kHz.
float loudness(Mixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    m.mix(out.data(), frames);
    float peak = 0;
    for (float x : out) peak = std::max(peak, std::abs(x));
    return peak;
}

TEST(Mixer, PlaysTheSceneSourcesAndHonoursPauseListenerAndVolume) {
    test::TestWorld w;
    w.scene("S", kSounds);
    ASSERT_TRUE(w.start());
    Mixer m(8000);
    m.sync(*w.engine);
    EXPECT_EQ(m.voiceCount(), 2);                      // motor and the unknown clip (silent)
    EXPECT_TRUE(w.logHas("warning: audio: no clip named 'whistle'; it plays silence"));
    float full = loudness(m, 800);
    EXPECT_GT(full, 0.05f);
    EXPECT_LE(full, 0.5f + 1e-4f);                     // volume 0.5 of a clip within -1..1

    w.engine->setAudioPause(true);
    m.sync(*w.engine);
    // Exactly zero from the first frame: the pause is not eased, unlike the listener switch below,
    // so no settling block comes first.
    EXPECT_EQ(loudness(m, 800), 0.f);
    w.engine->setAudioPause(false);
    m.sync(*w.engine);
    EXPECT_GT(loudness(m, 800), 0.05f);                // back from the pause
    w.node("/Ears")->get<AudioListener>()->SetEnabled(false);
    m.sync(*w.engine);
    EXPECT_GT(loudness(m, 10), 0.f);                   // eased out over 5 ms (40 frames at 8 kHz) ...
    loudness(m, 30);
    EXPECT_EQ(loudness(m, 800), 0.f);                  // ... then silent
    w.node("/Ears")->get<AudioListener>()->SetEnabled(true);
    w.node("/Motor")->get<AudioSource>()->volume = 0;
    m.sync(*w.engine);
    loudness(m, 40);
    EXPECT_EQ(loudness(m, 800), 0.f);
    w.node("/Motor")->setActive(false);
    m.sync(*w.engine);
    EXPECT_EQ(m.voiceCount(), 0);                      // the silent one-shot has ended too
    // The end is written back to the component, so scene logic waiting for isPlaying to drop does
    // not hang on an unknown clip name.
    EXPECT_FALSE(w.node("/Odd")->get<AudioSource>()->isPlaying);
}

TEST(Mixer, AOneShotEndsItsSourceSoThatTheNextPlayStartsOver) {
    test::TestWorld w;
    w.scene("S", kSounds);
    ASSERT_TRUE(w.start());
    // Without the motor, the click is the only sound left to measure.
    w.node("/Motor")->setActive(false);
    auto* click = w.node("/Click")->get<AudioSource>();
    click->play();
    Mixer m(8000);
    m.sync(*w.engine);
    EXPECT_GT(loudness(m, 200), 0.05f);                // 0.05 s = 400 frames at 8 kHz
    // 200 + 400 = 600 frames run past the clip's 400. The source is read after one more sync(),
    // the step that has to report the end to it.
    loudness(m, 400);
    m.sync(*w.engine);
    EXPECT_FALSE(click->isPlaying);
    click->play();
    m.sync(*w.engine);
    EXPECT_GT(loudness(m, 200), 0.05f);
}

// Spatial sources heard from the camera at the origin looking along +z (+x on its right).
const char* kPlaced = R"([
  { "name": "Eye", "components": [ { "type": "Camera" } ] },
  { "name": "Near", "position": [0, 0, 5], "components": [ { "type": "AudioSource", "fields": { "clip": "hydraulic", "loop": true, "playOnAwake": true, "spatial": true } } ] }
])";

// Peak of each channel over `frames`.
std::pair<float, float> channels(Mixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    m.mix(out.data(), frames);
    float l = 0, r = 0;
    for (int i = 0; i < frames; ++i) {
        l = std::max(l, std::abs(out[2 * i]));
        r = std::max(r, std::abs(out[2 * i + 1]));
    }
    return {l, r};
}

TEST(Mixer, ASpatialSourceFadesWithDistanceAndIsPannedToItsSide) {
    test::TestWorld w;
    w.scene("S", kPlaced);
    ASSERT_TRUE(w.start());
    Node* source = w.node("/Near");
    Mixer m(8000);
    struct Case { Vec3 at; const char* where; };
    // Filled in the order of the cases, and the checks below use fixed indices, so a new place
    // belongs at the end.
    std::vector<std::pair<float, float>> heard;
    for (const Case& c : {Case{{0, 0, 5}, "ahead, near"}, Case{{0, 0, 60}, "ahead, far"}, Case{{0, 0, 200}, "out of range"},
                          Case{{8, 0, 0}, "right"}, Case{{-8, 0, 0}, "left"}}) {
        source->setPosition(c.at);
        m.sync(*w.engine);
        channels(m, 100);                  // eased to the new place
        heard.push_back(channels(m, 800));
    }
    EXPECT_NEAR(heard[0].first, heard[0].second, 0.01f);          // ahead: both sides alike
    EXPECT_LT(heard[1].first, 0.5f * heard[0].first);             // farther: quieter
    EXPECT_EQ(heard[2].first + heard[2].second, 0.f);             // beyond the range: silent
    EXPECT_GT(heard[3].second, 2.f * heard[3].first);             // on the right: the right channel
    EXPECT_GT(heard[4].first, 2.f * heard[4].second);
}

TEST(Mixer, APitchedSourcePlaysFasterAndHigher) {
    test::TestWorld w;
    w.scene("S", kPlaced);
    ASSERT_TRUE(w.start());
    auto* src = w.node("/Near")->get<AudioSource>();
    src->clip = "beeper";                  // a 1250 Hz tone for the first 0.4 s of each second
    auto crossings = [&](float pitch) {
        src->pitch = pitch;
        // A new Mixer for each pitch, so that neither run inherits voice state from the other.
        Mixer m(48000);
        m.sync(*w.engine);
        std::vector<float> out(2 * 4800);
        m.mix(out.data(), 4800);           // 0.1 s
        int n = 0;
        // Counts sign changes on the left channel only. At pitch 1, 1250 Hz for 0.1 s is 125
        // cycles, about 250 crossings; at pitch 2 about 500. The faster run uses 0.2 s of the
        // clip, still inside its 0.4 s of tone.
        for (size_t i = 2; i < out.size(); i += 2) n += (out[i - 2] < 0) != (out[i] < 0) ? 1 : 0;
        return n;
    };
    EXPECT_NEAR(crossings(2.f), 2 * crossings(1.f), 10);
}

TEST(Mixer, OverTheVoiceLimitTheQuietestWaitAndTheSumNeverReachesFullScale) {
    std::string nodes = R"([{ "name": "Eye", "components": [ { "type": "Camera" } ] })";
    // Each source stands 1 m farther away than the one before, so they differ in loudness and the
    // last six are the quietest.
    for (int i = 0; i < Mixer::kVoiceLimit + 6; ++i)
        nodes += R"(,{ "name": "S)" + std::to_string(i) + R"(", "position": [0, 0, )" + std::to_string(2 + i) +
                 R"(], "components": [ { "type": "AudioSource", "fields": { "clip": "engine_diesel", "loop": true, "playOnAwake": true, "spatial": true } } ] })";
    test::TestWorld w;
    w.scene("S", nodes + "]");
    ASSERT_TRUE(w.start());
    Mixer m(8000);
    m.sync(*w.engine);
    // Sources over the limit keep their voice and only go unheard.
    EXPECT_EQ(m.voiceCount(), Mixer::kVoiceLimit + 6);
    EXPECT_EQ(m.audibleCount(), Mixer::kVoiceLimit);
    auto [l, r] = channels(m, 8000);
    EXPECT_GT(l, 0.6f);                    // well over the knee: limited, not cut off
    EXPECT_LT(std::max(l, r), 1.f);
    // Up to 0.6 the limiter changes nothing; above it the curve keeps rising but stays under 0.98,
    // with 1e-6 allowed for rounding.
    for (float x : {0.f, 0.3f, 0.6f}) EXPECT_EQ(softLimit(x), x);
    for (float x : {0.8f, 2.f, 100.f}) EXPECT_LT(softLimit(x), 0.98f + 1e-6f);
    EXPECT_LT(softLimit(0.8f), softLimit(2.f));
}

TEST(Mixer, TheMusicIsDuckedWhileWorkSoundsPlayAndComesBackAfter) {
    test::TestWorld w;
    w.scene("S", R"([
      { "name": "Music", "components": [ { "type": "AudioSource", "fields": { "clip": "music", "loop": true, "playOnAwake": true } } ] },
      { "name": "Work", "components": [ { "type": "AudioSource", "fields": { "clip": "winch", "loop": true, "playOnAwake": true } } ] }
    ])");
    ASSERT_TRUE(w.start());
    Mixer m(8000);
    // The duck moves in sync() alone, so no sound is mixed here; the repeated calls give it time
    // to settle.
    for (int i = 0; i < 60; ++i) m.sync(*w.engine);
    EXPECT_LT(m.musicDuck(), 0.6f);
    w.node("/Work")->setActive(false);
    for (int i = 0; i < 60; ++i) m.sync(*w.engine);
    EXPECT_GT(m.musicDuck(), 0.95f);
}

} // namespace
} // namespace gw
