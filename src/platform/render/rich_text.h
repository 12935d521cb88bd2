#pragma once
// Rich text of Text components: runs of characters with their style from the tags
// <b>…</b>, <i>…</i>, <color=#RRGGBB>…</color> (also #RRGGBBAA) and <size=N>…</size>, nested.
// A tag that is not one of these, or is malformed, is shown as plain text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace gw {

struct TextRun {
    std::u32string text;                  // code points ('\n' breaks a line)
    bool bold = false;
    bool italic = false;
    std::optional<glm::vec4> color;       // none = the Text's colour
    std::optional<float> size;            // none = the Text's size
};

std::vector<TextRun> parseRichText(const std::string& utf8);
// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string decodeUtf8(const std::string& utf8);

} // namespace gw
