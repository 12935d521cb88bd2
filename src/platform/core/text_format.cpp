#include "platform/core/text_format.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>
#include <vector>

namespace gw {

namespace {

// A rich-text tag found in the text.
struct Tag {
    std::size_t length;    // bytes of the whole tag, '<' to '>'
    std::string_view name; // "b", "i", "color" or "size"
    bool closing;          // true for "</name>"
};

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// True if `value` is a size: digits, optionally followed by '.' and digits.
bool isSizeValue(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size() && isDigit(value[i])) ++i;
    if (i == 0) return false;
    if (i == value.size()) return true;
    if (value[i] != '.') return false;
    const std::size_t fractionStart = ++i;
    while (i < value.size() && isDigit(value[i])) ++i;
    return i == value.size() && i > fractionStart;
}

// The tag starting at `pos`, if the text there is one of the known tags.
std::optional<Tag> tagAt(std::string_view text, std::size_t pos) {
    if (text[pos] != '<') return std::nullopt;
    const std::size_t end = text.find('>', pos);
    if (end == std::string_view::npos) return std::nullopt;
    const std::size_t length = end - pos + 1;
    const std::string_view inner = text.substr(pos + 1, length - 2);

    for (std::string_view name : {"b", "i", "color", "size"}) {
        if (inner.size() == name.size() + 1 && inner[0] == '/' && inner.substr(1) == name) {
            return Tag{length, name, true};
        }
    }
    if (inner == "b" || inner == "i") return Tag{length, inner, false};

    constexpr std::string_view colorPrefix = "color=#";
    if (inner.size() == colorPrefix.size() + 6 && inner.substr(0, colorPrefix.size()) == colorPrefix) {
        for (char c : inner.substr(colorPrefix.size())) {
            if (!isHexDigit(c)) return std::nullopt;
        }
        return Tag{length, "color", false};
    }
    constexpr std::string_view sizePrefix = "size=";
    if (inner.substr(0, sizePrefix.size()) == sizePrefix && isSizeValue(inner.substr(sizePrefix.size()))) {
        return Tag{length, "size", false};
    }
    return std::nullopt;
}

// Bytes of the UTF-8 code point starting at `pos` (its lead byte and the
// continuation bytes after it).
std::size_t codePointLength(std::string_view text, std::size_t pos) {
    std::size_t end = pos + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end - pos;
}

// Calls onTag(tag, pos) and onVisible(pos, length) for each piece of the text
// in order; stops early when a callback returns false.
template <typename OnTag, typename OnVisible>
void scanRichText(std::string_view text, OnTag onTag, OnVisible onVisible) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const std::optional<Tag> tag = tagAt(text, pos)) {
            if (!onTag(*tag, pos)) return;
            pos += tag->length;
        } else {
            const std::size_t length = codePointLength(text, pos);
            if (!onVisible(pos, length)) return;
            pos += length;
        }
    }
}

} // namespace

std::string withThousands(long long value) {
    // Work on the magnitude as unsigned so the most negative value is safe.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    std::string reversed;
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0) reversed.push_back(',');
        reversed.push_back(static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (value < 0) reversed.push_back('-');
    return std::string(reversed.rbegin(), reversed.rend());
}

std::string formatGeneral(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0.0f ? "Infinity" : "-Infinity";
    // %G already drops trailing zeros, switches to an exponent below 1E-04 or
    // from 1E+07 on, and writes the exponent with at least two digits.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    return buffer;
}

std::size_t visibleLength(std::string_view richText) {
    std::size_t count = 0;
    scanRichText(
        richText, [](const Tag&, std::size_t) { return true; },
        [&](std::size_t, std::size_t) {
            ++count;
            return true;
        });
    return count;
}

std::string visiblePrefix(std::string_view richText, std::size_t n) {
    std::string result;
    std::vector<std::string_view> open; // names of the open tags, outermost first
    std::size_t typed = 0;
    scanRichText(
        richText,
        [&](const Tag& tag, std::size_t pos) {
            result.append(richText.substr(pos, tag.length));
            if (!tag.closing) {
                open.push_back(tag.name);
            } else {
                for (auto it = open.rbegin(); it != open.rend(); ++it) {
                    if (*it == tag.name) {
                        open.erase(std::next(it).base());
                        break;
                    }
                }
            }
            return true;
        },
        [&](std::size_t pos, std::size_t length) {
            if (typed == n) return false;
            result.append(richText.substr(pos, length));
            ++typed;
            return true;
        });
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        result.append("</").append(*it).append(">");
    }
    return result;
}

std::string stripTags(std::string_view richText) {
    std::string result;
    scanRichText(
        richText, [](const Tag&, std::size_t) { return true; },
        [&](std::size_t pos, std::size_t length) {
            result.append(richText.substr(pos, length));
            return true;
        });
    return result;
}

} // namespace gw
