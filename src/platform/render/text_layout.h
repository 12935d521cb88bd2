#pragma once
// Lays rich text out in a box (canvas units, y up): words wrap at the box width, explicit
// line breaks break, lines are aligned left, centre or right and the block is centred
// vertically in the box (it may overflow above and below).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/rich_text.h"

namespace gw {

class FontAtlas;

struct GlyphQuad {
    glm::vec2 min, max;        // canvas units, y up
    glm::vec2 uvMin, uvMax;    // atlas coordinates of the bottom-left and top-right corners
    glm::vec4 color;
    bool bold = false;
    float shear = 0;           // italic: how far the top edge leans right, canvas units
};

std::vector<GlyphQuad> layoutText(const FontAtlas& font, const std::vector<TextRun>& runs, float size,
                                  const glm::vec4& color, const std::string& align, glm::vec2 boxMin,
                                  glm::vec2 boxSize);

} // namespace gw
