/*
 * Turns styled text runs into positioned glyph quads. The runs are flattened into one list of
 * characters, each with its own size and style; lines are index ranges into that list, so wrapping
 * copies no text. Line widths and the block's height are worked out before a quad is placed,
 * because alignment and centring need them. Measuring and placing share one advance function.
 */
#include "platform/render/text_layout.h"

#include <algorithm>

#include "platform/render/font_atlas.h"

namespace gw {

namespace {

struct Char {
    char32_t cp;
    float size;
    glm::vec4 color;
    bool bold, italic;
};

struct Line {
    size_t begin = 0, end = 0;   // into the chars
    float width = 0;
    float size = 0;              // largest size on the line
};

// Font metrics are stored at kBasePixels and scaled to the character's size. Bold adds 3% of the
// size: 1.5 units at size 50.
float advanceOf(const FontAtlas& font, const Char& c) {
    const GlyphInfo* g = font.glyph(c.cp);
    float a = g ? g->advance : 0;
    return a * c.size / FontAtlas::kBasePixels + (c.bold ? c.size * 0.03f : 0.f);
}

std::vector<Line> breakLines(const FontAtlas& font, const std::vector<Char>& chars, float maxWidth, float baseSize) {
    std::vector<Line> lines;
    Line line;
    line.size = baseSize;
    size_t lastSpace = std::string::npos;
    float widthAtSpace = 0;
    auto finish = [&](size_t end, float width) {
        Line l = line;
        l.end = end;
        l.width = width;
        lines.push_back(l);
    };
    float width = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const Char& c = chars[i];
        if (c.cp == U'\n') {
            finish(i, width);
            // Starting from baseSize gives an empty line a height too.
            line = Line{i + 1, i + 1, 0, baseSize};
            width = 0;
            lastSpace = std::string::npos;
            continue;
        }
        float a = advanceOf(font, c);
        // The width is taken before the space is added, so the space at a break does not count in
        // the alignment.
        if (c.cp == U' ') { lastSpace = i; widthAtSpace = width; }
        // A space may hang over the edge without causing a break. The test on line.begin leaves at
        // least one character on a wrapped line, even in a box narrower than a glyph.
        if (maxWidth > 0 && width + a > maxWidth && c.cp != U' ' && i > line.begin) {
            if (lastSpace != std::string::npos && lastSpace > line.begin) {
                finish(lastSpace, widthAtSpace);
                line = Line{lastSpace + 1, lastSpace + 1, 0, baseSize};
                width = 0;
                // The start of the broken word moves down: measure it again for the new line.
                // Character i itself is added below.
                for (size_t k = lastSpace + 1; k < i; ++k) {
                    width += advanceOf(font, chars[k]);
                    line.size = std::max(line.size, chars[k].size);
                }
            } else {
                finish(i, width);
                line = Line{i, i, 0, baseSize};
                width = 0;
            }
            lastSpace = std::string::npos;
        }
        width += a;
        line.size = std::max(line.size, c.size);
    }
    finish(chars.size(), width);
    return lines;
}

} // namespace

std::vector<GlyphQuad> layoutText(const FontAtlas& font, const std::vector<TextRun>& runs, float size,
                                  const glm::vec4& color, const std::string& align, glm::vec2 boxMin, glm::vec2 boxSize) {
    std::vector<Char> chars;
    for (const TextRun& r : runs)
        for (char32_t cp : r.text)
            if (cp != U'\r') chars.push_back({cp == U'\t' ? U' ' : cp, r.size.value_or(size), r.color.value_or(color), r.bold, r.italic});
    std::vector<GlyphQuad> out;
    if (chars.empty() || size <= 0) return out;

    std::vector<Line> lines = breakLines(font, chars, boxSize.x, size);
    const float lineFactor = font.lineHeight() / FontAtlas::kBasePixels;
    float total = 0;
    for (auto& l : lines) total += l.size * lineFactor;
    // y runs up: with a box from 0 to 100 and 60 units of text, the top is 50 + 30 = 80.
    float top = boxMin.y + boxSize.y * 0.5f + total * 0.5f;
    for (auto& l : lines) {
        float x = boxMin.x;
        if (align == "center") x = boxMin.x + (boxSize.x - l.width) * 0.5f;
        else if (align == "right") x = boxMin.x + boxSize.x - l.width;
        float baseline = top - font.ascent() * l.size / FontAtlas::kBasePixels;
        for (size_t i = l.begin; i < l.end; ++i) {
            const Char& c = chars[i];
            const GlyphInfo* g = font.glyph(c.cp);
            if (!g) continue;
            float k = c.size / FontAtlas::kBasePixels;
            if (g->width > 0 && c.cp != U' ') {
                GlyphQuad q;
                // The glyph's y0 counts downwards from the baseline, hence the subtraction and the
                // swapped v coordinates.
                q.min = {x + g->x0 * k, baseline - (g->y0 + g->height) * k};
                q.max = {x + (g->x0 + g->width) * k, baseline - g->y0 * k};
                q.uvMin = {g->u0, g->v1};
                q.uvMax = {g->u1, g->v0};
                q.color = c.color;
                q.bold = c.bold;
                q.shear = c.italic ? (q.max.y - q.min.y) * 0.2f : 0.f;
                out.push_back(q);
            }
            x += advanceOf(font, c);
            if (i + 1 < l.end) x += font.kerning(c.cp, chars[i + 1].cp) * k;
        }
        top -= l.size * lineFactor;
    }
    return out;
}

} // namespace gw
