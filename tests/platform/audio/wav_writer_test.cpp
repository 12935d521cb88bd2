// The WAV file of the capture: a 16-bit stereo PCM header whose sizes match the samples, full
// scale clamped, and a file that cannot be made reported.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/wav_writer.h"
#include "support/capture_support.h"
#include "support/test_world.h"

namespace gw {
namespace {

TEST(WavWriter, WritesSixteenBitStereoWithSizesThatMatchAndClampsFullScale) {
    auto dir = test::freshDir("wav");
    WavWriter w;
    std::string error;
    ASSERT_TRUE(w.open(dir / "a.wav", 48000, &error));
    std::vector<float> block = {0.f, 0.5f, -0.5f, 1.f, 2.f, -3.f};
    w.append(block.data(), 3);
    w.append(block.data(), 1);
    EXPECT_EQ(w.framesWritten(), 4u);
    ASSERT_TRUE(w.close());
    audio_test::Sound s = audio_test::readWav(dir / "a.wav");   // empty unless the header's sizes match
    ASSERT_EQ(s.frames(), 4u);
    EXPECT_EQ(s.rate, 48000);
    const float left[] = {0, -0.5f, 1, 0}, right[] = {0.5f, 1, -1, 0.5f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(s.left[i], left[i], 1e-4f) << i;
        EXPECT_NEAR(s.right[i], right[i], 1e-4f) << i;
    }
    EXPECT_FALSE(w.open(dir / "no-such-folder" / "b.wav", 48000, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace gw
