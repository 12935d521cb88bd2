#pragma once
// Text helpers of the engine: number formatting for counters and labels, and
// the rich-text measures that typed-text tweens use. Pure functions.
//
// Rich text knows exactly these tags: <b> </b> <i> </i> <color=#RRGGBB>
// </color> <size=N> </size>. Any other '<' is an ordinary visible character.
// Lengths count UTF-8 code points, not bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace gw {

// Whole number with ',' between groups of three digits: 1500 -> "1,500",
// -1234567 -> "-1,234,567", 0 -> "0".
std::string withThousands(long long value);

// The default number format: general notation with up to seven significant
// digits and no trailing zeros (25 -> "25", 100/3 -> "33.33333", 0.5 -> "0.5");
// very large or small magnitudes use an exponent, written "1E+07" / "1E-05".
// NaN and infinities read "NaN", "Infinity", "-Infinity".
std::string formatGeneral(float value);

// Number of visible characters (code points outside tags).
std::size_t visibleLength(std::string_view richText);

// The text as shown once its first `n` visible characters are typed: every
// tag met before the (n+1)-th visible character is kept, then the tags still
// open are closed (innermost first) so the result is well formed.
std::string visiblePrefix(std::string_view richText, std::size_t n);

// The visible characters only, tags removed.
std::string stripTags(std::string_view richText);

} // namespace gw
