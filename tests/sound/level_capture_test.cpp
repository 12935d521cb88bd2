// The shipped levels' sound, one level per machine, captured by `groundwork demo --headless
// --audio-out`: never silent, never clipping, and about as loud from level to level.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/demo.h"
#include "support/capture_support.h"
#include "support/test_world.h"

namespace gw {
namespace {

using audio_test::decibels;
using audio_test::Sound;

// The level of the sounding part: 100 ms blocks above -80 dB (a cut-scene before the
// listener is on is silent by design), as one RMS.
struct Loudness {
    float seconds = 0;     // sounding seconds
    // Stands when no block sounds. It equals the floor of decibels(), which clamps the level to
    // 1e-9, or -180 dB.
    float db = -180;
};

Loudness loudness(const Sound& s) {
    const size_t block = static_cast<size_t>(s.rate / 10);
    double sum = 0;
    size_t sounding = 0;
    std::vector<float> m = s.mono();
    // A tail shorter than one block is left out, so each block's energy is divided by the same
    // number of samples.
    for (size_t at = 0; at + block <= m.size(); at += block) {
        double e = 0;
        for (size_t i = at; i < at + block; ++i) e += static_cast<double>(m[i]) * m[i];
        // e is a sum of squares, so it is divided by the block length before the root gives this
        // block's RMS.
        if (decibels(static_cast<float>(std::sqrt(e / static_cast<double>(block)))) < -80) continue;
        sum += e;
        ++sounding;
    }
    Loudness l;
    l.seconds = static_cast<float>(sounding) / 10.f;
    // Only the sounding blocks enter the mean, so a level with a long silent opening is not rated
    // quieter for it.
    if (sounding) l.db = decibels(static_cast<float>(std::sqrt(sum / static_cast<double>(sounding * block))));
    return l;
}

int demoCommand(std::vector<std::string> args) {
    args.insert(args.begin(), {"groundwork", "demo"});
    std::vector<char*> argv;
    // Taken after the insert, which may move the strings. The pointers stay good because args is
    // not changed again.
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out;
    return app::demo(static_cast<int>(argv.size()), argv.data(), out);
}

TEST(LevelCapture, TheCaptureNeedsAHeadlessRunAndAFileItCanWrite) {
    // A wrong combination of options returns 2, a well-formed command whose file cannot be opened
    // returns 1.
    EXPECT_EQ(demoCommand({"--level", "2:10", "--audio-out", "x.wav"}), 2);
    EXPECT_EQ(demoCommand({"--headless", "--level", "2:10", "--audio-out"}), 2);
    EXPECT_EQ(demoCommand({"--headless", "--level", "2:10", "--audio-out", "/no/such/folder/x.wav"}), 1);
}

TEST(LevelCapture, EachMachinesLevelSoundsWithoutClippingAndAboutAsLoudAsTheOthers) {
    struct Case { const char* level; const char* machine; };
    const Case cases[] = {{"1:2", "excavator"}, {"2:1", "bulldozer"}, {"2:3", "pallet jack"}, {"1:4", "front loader"},
                          {"1:3", "mobile crane"}, {"1:6", "tower crane"}, {"2:6", "mobile tower crane"},
                          {"1:7", "concrete mixer"}, {"2:10", "road roller"}, {"2:5", "grapple"}};
    auto dir = test::freshDir("captures");
    std::vector<float> levels;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        auto file = dir / (std::string(c.machine) + ".wav");
        EXPECT_EQ(demoCommand({"--headless", "--level", c.level, "--audio-out", file.string()}), 0);
        Sound s = audio_test::readWav(file);
        // readWav gives an empty Sound for a file it does not recognise. Stopping here keeps the
        // -180 dB default out of the comparison.
        ASSERT_GT(s.frames(), 0u);
        Loudness l = loudness(s);
        std::cout << "[figures] " << c.level << " " << c.machine << ": " << static_cast<float>(s.frames()) / s.rate << " s captured, "
                  << l.seconds << " s sounding, loudness " << l.db << " dB, peak " << s.peak() << "\n";
        EXPECT_GT(l.seconds, 5.f);
        // Samples are scaled by 32767, so one sample at full scale already reads 1 and fails.
        EXPECT_LT(s.peak(), 1.f);
        levels.push_back(l.db);
    }
    auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    // 6 dB is about a factor of two in amplitude between the quietest and the loudest level.
    EXPECT_LT(*loudest - *quietest, 6.f);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace gw
