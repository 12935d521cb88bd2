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

TEST(ProceduralClips, EveryClipIsMadeInRangeAndTheLoopsHaveNoSeam) {
    struct Case { const char* name; double seconds; bool loops; };
    const Case cases[] = {{"click", 0.05, false}, {"motor", 1, true}, {"crane", 1, true}, {"horn", 0.9, false}, {"music", 16, true}};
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
            for (size_t i = 1; i < s.size(); ++i) usual = std::max(usual, std::abs(s[i] - s[i - 1]));
            EXPECT_LE(wrap, usual) << c.name;
        }
    }
    EXPECT_TRUE(makeClip("nope", 8000).empty());
    EXPECT_FALSE(isKnownClip("nope"));
}

const char* kSounds = R"([
  { "name": "Ears", "components": [ { "type": "AudioListener" } ] },
  { "name": "Motor", "components": [ { "type": "AudioSource", "fields": { "clip": "motor", "loop": true, "playOnAwake": true, "volume": 0.5 } } ] },
  { "name": "Click", "components": [ { "type": "AudioSource", "fields": { "clip": "click" } } ] },
  { "name": "Odd", "components": [ { "type": "AudioSource", "fields": { "clip": "whistle", "playOnAwake": true } } ] }
])";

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
    EXPECT_EQ(loudness(m, 800), 0.f);
    w.engine->setAudioPause(false);
    w.node("/Ears")->get<AudioListener>()->SetEnabled(false);
    m.sync(*w.engine);
    EXPECT_EQ(loudness(m, 800), 0.f);
    w.node("/Ears")->get<AudioListener>()->SetEnabled(true);
    w.node("/Motor")->get<AudioSource>()->volume = 0;
    m.sync(*w.engine);
    EXPECT_EQ(loudness(m, 800), 0.f);
    w.node("/Motor")->setActive(false);
    m.sync(*w.engine);
    EXPECT_EQ(m.voiceCount(), 0);                      // the silent one-shot has ended too
    EXPECT_FALSE(w.node("/Odd")->get<AudioSource>()->isPlaying);
}

TEST(Mixer, AOneShotEndsItsSourceSoThatTheNextPlayStartsOver) {
    test::TestWorld w;
    w.scene("S", kSounds);
    ASSERT_TRUE(w.start());
    w.node("/Motor")->setActive(false);
    auto* click = w.node("/Click")->get<AudioSource>();
    click->play();
    Mixer m(8000);
    m.sync(*w.engine);
    EXPECT_GT(loudness(m, 200), 0.05f);                // 0.05 s = 400 frames at 8 kHz
    loudness(m, 400);
    m.sync(*w.engine);
    EXPECT_FALSE(click->isPlaying);
    click->play();
    m.sync(*w.engine);
    EXPECT_GT(loudness(m, 200), 0.05f);
}

} // namespace
} // namespace gw
