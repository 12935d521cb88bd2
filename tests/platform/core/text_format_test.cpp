/*
 * Checks text helpers against tables of expected strings: numbers become grouped or short decimal
 * text, and strings with rich-text tags are measured, cut and stripped. Length is counted in code
 * points, not bytes, and a tag is hidden only when it has one of the accepted forms; otherwise its
 * characters count as text. One test ties the three rich-text functions together by cutting the
 * same string at each length, then measuring and stripping the result.
 */
#include "platform/core/text_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace gw {
namespace {

// A minus sign takes no part in the grouping, so -999 gets no comma. LLONG_MIN has a magnitude one
// above LLONG_MAX, so it cannot simply be negated as a long long.
TEST(TextFormatNumbers, WithThousands) {
    const std::vector<std::pair<long long, std::string>> cases = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1500, "1,500"},
        {12345, "12,345"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {-999, "-999"},
        {-1234567, "-1,234,567"},
        {LLONG_MAX, "9,223,372,036,854,775,807"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(withThousands(value), text) << value;
    }
}

// At most seven significant digits are kept: 12345678 rounds to 1.234568E+07. Plain notation holds
// for 1234567 and 0.0001, while 1e7 and 1e-5 switch to an exponent with a sign and at least two
// digits.
TEST(TextFormatNumbers, FormatGeneral) {
    const std::vector<std::pair<float, std::string>> cases = {
        {25.0f, "25"},
        {100.0f / 3.0f, "33.33333"},
        {0.5f, "0.5"},
        {250.0f, "250"},
        {-1.25f, "-1.25"},
        {0.0f, "0"},
        {0.1f, "0.1"},
        {2.0f / 3.0f, "0.6666667"},
        {1234567.0f, "1234567"},
        {0.0001f, "0.0001"},
        {1e7f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {1e-5f, "1E-05"},
        {-1.5e-10f, "-1.5E-10"},
        {3e38f, "3E+38"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatGeneral(value), text) << text;
    }
    EXPECT_EQ(formatGeneral(std::nanf("")), "NaN");
    EXPECT_EQ(formatGeneral(INFINITY), "Infinity");
    EXPECT_EQ(formatGeneral(-INFINITY), "-Infinity");
}

// A closing tag is hidden even when its opener was rejected: in the color=red case the 11 opener
// characters and the x count, giving 12. Tag names are case-sensitive, and a four-digit color or
// an empty size is plain text.
TEST(TextFormatRichText, VisibleLengthCountsCodePointsOutsideKnownTags) {
    const std::vector<std::pair<std::string, size_t>> cases = {
        {"", 0},
        {"Hi", 2},
        {"<b>Hi</b> there", 8},
        {"<color=#FF8800><b>Go</b>!</color>", 3},
        {"<size=40>Big</size> <i>it</i>", 6},
        {"<size=12.5>x</size>", 1},
        {"Grüße", 5},
        {"<b>🚜 ok</b>", 4},
        // Anything that is not one of the known tags is plain text.
        {"a < b", 5},
        {"<u>x</u>", 8},
        {"<color=red>x</color>", 12},
        {"<color=#FF88>x", 14},
        {"<size=>x", 8},
        {"<B>x", 4},
        {"<b", 2},
    };
    for (const auto& [text, length] : cases) {
        EXPECT_EQ(visibleLength(text), length) << text;
    }
}

// Tags standing before the next visible character are still copied once the count is reached, then
// open ones are closed innermost first. With n = 1 the nested text therefore gives A followed by
// an empty b pair.
TEST(TextFormatRichText, VisiblePrefixKeepsTagsAndClosesOpenOnes) {
    struct Case {
        std::string text;
        size_t n;
        std::string prefix;
    };
    const std::string hi = "<b>Hi</b> there";
    const std::string nested = "<color=#FF0000>A<b>BC</b>D</color>";
    const std::vector<Case> cases = {
        {hi, 0, "<b></b>"},
        {hi, 1, "<b>H</b>"},
        {hi, 2, "<b>Hi</b>"},
        {hi, 3, "<b>Hi</b> "},
        {hi, 8, hi},
        {hi, 100, hi},
        {nested, 1, "<color=#FF0000>A<b></b></color>"},
        {nested, 2, "<color=#FF0000>A<b>B</b></color>"},
        {nested, 3, "<color=#FF0000>A<b>BC</b></color>"},
        {nested, 4, nested},
        {"<i>Grüße</i>", 3, "<i>Grü</i>"},
        {"<size=30><i>🚜🚜</i></size>", 1, "<size=30><i>🚜</i></size>"},
        {"a < b", 3, "a <"},
        {"plain", 0, ""},
        // A source that leaves a tag open still comes out well formed.
        {"<b>bold", 7, "<b>bold</b>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(visiblePrefix(c.text, c.n), c.prefix) << c.text << " n=" << c.n;
    }
}

TEST(TextFormatRichText, EveryPrefixShowsExactlyThatManyCharacters) {
    const std::string text = "<color=#00FF00>Grüß <b>dich</b></color>, <size=20>🚜!</size>";
    const size_t total = visibleLength(text);
    // Five for "Grüß ", four for "dich", two for the comma and space, two for the tractor and
    // exclamation mark.
    ASSERT_EQ(total, 13u);
    const std::string plain = stripTags(text);
    std::string previous;
    for (size_t n = 0; n <= total; ++n) {
        const std::string prefix = visiblePrefix(text, n);
        EXPECT_EQ(visibleLength(prefix), n);
        const std::string shown = stripTags(prefix);
        // Sizes here are in bytes, so a step of one code point may add up to four; the stripped
        // prefix must match the start of the stripped whole.
        EXPECT_EQ(plain.compare(0, shown.size(), shown), 0) << "n=" << n;
        EXPECT_GE(shown.size(), previous.size());
        previous = shown;
    }
    EXPECT_EQ(visiblePrefix(text, total), text);
}

TEST(TextFormatRichText, StripTags) {
    EXPECT_EQ(stripTags("<b>Hi</b> <size=30>there</size>"), "Hi there");
    EXPECT_EQ(stripTags("<color=#ABCDEF><i>Grüße</i></color>"), "Grüße");
    // Unknown tags and a lone angle bracket stay in the output, matching what visibleLength
    // counts.
    EXPECT_EQ(stripTags("<u>x</u> < y"), "<u>x</u> < y");
}

} // namespace
} // namespace gw
