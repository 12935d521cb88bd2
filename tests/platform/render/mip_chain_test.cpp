// Mip levels made on the CPU: each texel the rounded mean of the four above it, channel by channel.
#include <gtest/gtest.h>

#include "platform/render/mip_chain.h"

namespace gw {
namespace {

TEST(MipChain, EachTexelIsTheRoundedMeanOfItsFourPerChannel) {
    // 4 x 4: the top-left 2 x 2 block mixes values, the others are flat.
    std::vector<std::uint8_t> rgba(4 * 4 * 4, 0);
    auto set = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        std::uint8_t* p = &rgba[static_cast<size_t>((y * 4 + x) * 4)];
        p[0] = r; p[1] = g; p[2] = b; p[3] = a;
    };
    set(0, 0, 0, 255, 1, 255);
    set(1, 0, 1, 255, 2, 255);
    set(0, 1, 0, 255, 2, 0);
    set(1, 1, 1, 255, 2, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if (x >= 2 || y >= 2) set(x, y, 200, 10, 30, 255);
    std::vector<std::uint8_t> half = halvedRgba(rgba, 4);
    ASSERT_EQ(half.size(), 2u * 2 * 4);
    // (0+1+0+1)/4 = 0.5 rounds up; 7/4 = 1.75 rounds to 2; 510/4 = 127.5 rounds up.
    EXPECT_EQ((std::vector<std::uint8_t>{half[0], half[1], half[2], half[3]}), (std::vector<std::uint8_t>{1, 255, 2, 128}));
    for (size_t t = 1; t < 4; ++t)
        EXPECT_EQ((std::vector<std::uint8_t>{half[t * 4], half[t * 4 + 1], half[t * 4 + 2], half[t * 4 + 3]}),
                  (std::vector<std::uint8_t>{200, 10, 30, 255}));
}

TEST(MipChain, AnImageOfTheWrongSizeGivesNoLevel) {
    EXPECT_TRUE(halvedRgba(std::vector<std::uint8_t>(4 * 4 * 4 - 1), 4).empty());
    EXPECT_TRUE(halvedRgba(std::vector<std::uint8_t>(4), 1).empty());
}

} // namespace
} // namespace gw
