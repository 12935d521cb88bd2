// The font atlas: every glyph's place is fixed at load and its distance field is drawn into that
// box the first time the glyph is asked for; the rows drawn are handed over once.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/render/font_atlas.h"

namespace gw {
namespace {

struct Box {
    int x0, y0, x1, y1;
    bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

Box boxOf(const GlyphInfo& g) {
    auto texel = [](float uv) { return static_cast<int>(std::lround(uv * FontAtlas::kAtlasSize)); };
    return {texel(g.u0), texel(g.v0), texel(g.u1), texel(g.v1)};
}

// Texels of the atlas at or above the edge value, inside the boxes and outside them all.
std::pair<int, int> inkInAndOut(const FontAtlas& font, const std::vector<Box>& boxes) {
    int in = 0, out = 0;
    for (int y = 0; y < FontAtlas::kAtlasSize; ++y)
        for (int x = 0; x < FontAtlas::kAtlasSize; ++x) {
            std::uint8_t v = font.pixels()[static_cast<size_t>(y) * FontAtlas::kAtlasSize + static_cast<size_t>(x)];
            bool inside = false;
            for (auto& b : boxes) inside = inside || b.holds(x, y);
            if (inside && v >= 128) ++in;
            if (!inside && v != 0) ++out;
        }
    return {in, out};
}

TEST(FontAtlas, AGlyphIsDrawnIntoItsOwnBoxWhenFirstAskedFor) {
    FontAtlas font;
    std::string error;
    ASSERT_TRUE(font.load(GW_FONT_FILE, &error)) << error;
    int first = 0, end = 0;
    EXPECT_FALSE(font.takeChangedRows(first, end));   // nothing is drawn at load
    EXPECT_EQ(inkInAndOut(font, {}).second, 0);

    const GlyphInfo* a = font.glyph(U'A');
    const GlyphInfo* g = font.glyph(U'g');
    ASSERT_TRUE(a && g);
    Box boxA = boxOf(*a), boxG = boxOf(*g);
    EXPECT_EQ(boxA.x1 - boxA.x0, static_cast<int>(a->width));
    EXPECT_EQ(boxA.y1 - boxA.y0, static_cast<int>(a->height));
    ASSERT_TRUE(font.takeChangedRows(first, end));
    EXPECT_LE(first, std::min(boxA.y0, boxG.y0));
    EXPECT_GE(end, std::max(boxA.y1, boxG.y1));
    auto [in, out] = inkInAndOut(font, {boxA, boxG});
    EXPECT_GT(in, 100);
    EXPECT_EQ(out, 0);

    // Asked again, or a glyph with no outline: nothing more to send.
    font.glyph(U'A');
    const GlyphInfo* space = font.glyph(U' ');
    ASSERT_NE(space, nullptr);
    EXPECT_GT(space->advance, 0);
    EXPECT_FALSE(font.takeChangedRows(first, end));
    // A code point the font lacks stands in as '?', drawn like any other.
    EXPECT_EQ(font.glyph(U'\u4e00'), font.glyph(U'?'));
    EXPECT_TRUE(font.takeChangedRows(first, end));
}

} // namespace
} // namespace gw
