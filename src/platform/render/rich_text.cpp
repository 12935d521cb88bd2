/*
 * Turns tagged UTF-8 text into runs of code points that share one style. The parser walks the
 * bytes once, gathering plain text until a tag is accepted; the gathered bytes are then decoded
 * and added to a run under the style in force before that tag. Open tags live in a style state of
 * counters and stacks, which is how nesting works. Closing tags with nothing to close are rejected
 * and stay in the text.
 */
#include "platform/render/rich_text.h"

#include <cstdlib>

namespace gw {

std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of continuation bytes: 0xE2 >> 4 is 14, so two
        // follow. A stray continuation byte such as 0x80 matches no case and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) { out.push_back(0xFFFD); ++i; continue; }
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + static_cast<size_t>(k) >= s.size()) { ok = false; break; }
            unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((d >> 6) != 2) { ok = false; break; }
            cp = (cp << 6) | (d & 0x3F);
        }
        // Skips just the lead byte, so the bytes after it are decoded afresh: E2 41 gives U+FFFD
        // and then 'A'.
        if (!ok) { out.push_back(0xFFFD); ++i; continue; }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

namespace {

std::optional<glm::vec4> parseColor(const std::string& v) {
    if (v.size() != 7 && v.size() != 9) return std::nullopt;
    if (v[0] != '#') return std::nullopt;
    for (size_t i = 1; i < v.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return std::nullopt;
    // Two hex digits to 0..1: "#FF8000" gives 1, about 0.502, 0, and alpha 1 as no fourth pair is
    // present.
    auto byte = [&v](size_t at) { return static_cast<float>(std::strtol(v.substr(at, 2).c_str(), nullptr, 16)) / 255.f; };
    return glm::vec4(byte(1), byte(3), byte(5), v.size() == 9 ? byte(7) : 1.f);
}

std::optional<float> parseSize(const std::string& v) {
    if (v.empty()) return std::nullopt;
    char* end = nullptr;
    float f = std::strtof(v.c_str(), &end);
    // Written as !(f > 0) so that NaN is refused along with zero and negatives.
    if (*end != '\0' || !(f > 0) || f > 1000) return std::nullopt;
    return f;
}

// Each kind of tag is tracked apart, so different kinds may close in any order, as in
// <b><i></b></i>.
struct Style {
    int bold = 0, italic = 0;
    std::vector<glm::vec4> colors;
    std::vector<float> sizes;
};

// Applies the tag between '<' and '>'; false if it is not a known, well-formed tag.
bool applyTag(const std::string& tag, Style& st) {
    if (tag == "b") { ++st.bold; return true; }
    if (tag == "/b") { if (!st.bold) return false; --st.bold; return true; }
    if (tag == "i") { ++st.italic; return true; }
    if (tag == "/i") { if (!st.italic) return false; --st.italic; return true; }
    if (tag == "/color") { if (st.colors.empty()) return false; st.colors.pop_back(); return true; }
    if (tag == "/size") { if (st.sizes.empty()) return false; st.sizes.pop_back(); return true; }
    if (tag.rfind("color=", 0) == 0) {
        auto c = parseColor(tag.substr(6));
        if (!c) return false;
        st.colors.push_back(*c);
        return true;
    }
    if (tag.rfind("size=", 0) == 0) {
        auto s = parseSize(tag.substr(5));
        if (!s) return false;
        st.sizes.push_back(*s);
        return true;
    }
    return false;
}

} // namespace

std::vector<TextRun> parseRichText(const std::string& utf8) {
    std::vector<TextRun> runs;
    Style st;
    auto current = [&]() -> TextRun& {
        TextRun want;
        want.bold = st.bold > 0;
        want.italic = st.italic > 0;
        if (!st.colors.empty()) want.color = st.colors.back();
        if (!st.sizes.empty()) want.size = st.sizes.back();
        // A new run starts only when the style differs from the last one, so "a<b></b>c" stays a
        // single run.
        if (runs.empty() || runs.back().bold != want.bold || runs.back().italic != want.italic ||
            runs.back().color != want.color || runs.back().size != want.size)
            runs.push_back(want);
        return runs.back();
    };
    std::string plain;
    auto flush = [&]() {
        if (plain.empty()) return;
        current().text += decodeUtf8(plain);
        plain.clear();
    };
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '<') {
            size_t close = utf8.find('>', i + 1);
            if (close != std::string::npos) {
                std::string tag = utf8.substr(i + 1, close - i - 1);
                Style before = st;
                // Must come before applyTag, as the pending text takes its style from st.
                flush();
                if (applyTag(tag, st)) { i = close; continue; }
                st = before;
            }
        }
        // A refused tag adds only its '<' here and scanning goes on at the next byte, so "<<b>"
        // still finds the <b>.
        plain.push_back(utf8[i]);
    }
    flush();
    return runs;
}

} // namespace gw
