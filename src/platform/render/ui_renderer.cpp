/*
 * Collects the UI of a frame as coloured triangles on the CPU and draws them in a few OpenGL
 * calls. After one init, a frame is begin, then any of the drawing methods, then end. Shapes and
 * glyphs are sorted into runs by the shader pass they need, in an order that looks the same as
 * drawing them one by one; later quads lie on top. end joins the runs into one vertex buffer,
 * sends changed font atlas rows and draws. A vertex carries its shape kind, fill and pixel size,
 * so quads of one pass need no state change between them.
 */
#include "platform/render/ui_renderer.h"
#include "platform/render/gl_program.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/house_ads.h"
#include "platform/core/engine.h"
#include "platform/render/font_atlas.h"
#include "platform/render/text_layout.h"
#include "platform/ui/panels.h"
#include "platform/ui/ui.h"

namespace gw {

namespace {

// Maps canvas units to clip space: x = 0 becomes -1 and x = u_canvas.x becomes 1, with y up. The
// four locations must match the attribute pointers set in init.
const char* kVertex = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_params;
uniform vec2 u_canvas;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_params;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_params = a_params;
    gl_Position = vec4(a_pos / u_canvas * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Compiled once per pass, with one UI_ define in front. v_params holds the kind, the filled part
// from 0 to 1, and the quad's size in pixels. Shapes are signed distances in pixels, negative
// inside, so 0.5 - d gives an edge one pixel soft: on the outline itself d is 0 and alpha 0.5. The
// flat pass skips this and has hard edges. In the text pass the atlas value is itself a distance,
// compared with an edge level; bold lowers that level from 0.50 to 0.40, which thickens the
// strokes.
const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in vec4 v_params;
uniform sampler2D u_font;
out vec4 fragColor;
// Shape helpers only where a pass draws shapes: every program's source is compiled on its own.
#if defined(UI_ROUND) || defined(UI_ICON)
float roundBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
#endif
#if defined(UI_ICON)
float triangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}
float segment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h) - r;
}
// Side views of the machines, facing right; positions and half sizes in parts of the picture.
float box(vec2 p, vec2 size, vec2 at, vec2 hs, float r) { return roundBox(p - at * size, hs * size, r); }
float wheel(vec2 p, vec2 size, vec2 at, float r) { return length(p - at * size) - r * min(size.x, size.y); }
float bar(vec2 p, vec2 size, vec2 a, vec2 b, float r) { return segment(p, a * size, b * size, r * min(size.x, size.y)); }
float machinePicture(int kind, vec2 p, vec2 s) {
    float m = min(s.x, s.y);
    if (kind == 7) {   // excavator: tracks, house, cab, boom, stick and bucket
        float d = box(p, s, vec2(-0.12, -0.34), vec2(0.32, 0.1), 0.09 * m);
        d = min(d, box(p, s, vec2(-0.14, -0.1), vec2(0.24, 0.12), 0.03 * m));
        d = min(d, box(p, s, vec2(-0.04, 0.13), vec2(0.1, 0.13), 0.03 * m));
        d = min(d, bar(p, s, vec2(0.06, -0.02), vec2(0.28, 0.4), 0.05));
        d = min(d, bar(p, s, vec2(0.28, 0.4), vec2(0.4, 0.0), 0.045));
        return min(d, triangle(p, vec2(0.34, 0.04) * s, vec2(0.48, 0.04) * s, vec2(0.44, -0.22) * s));
    }
    if (kind == 8) {   // tower crane: base, mast, jib, counterweight, cab and hook
        float d = box(p, s, vec2(-0.15, -0.45), vec2(0.14, 0.04), 0.0);
        d = min(d, box(p, s, vec2(-0.15, -0.05), vec2(0.04, 0.42), 0.0));
        d = min(d, box(p, s, vec2(0.04, 0.38), vec2(0.44, 0.04), 0.0));
        d = min(d, box(p, s, vec2(-0.36, 0.3), vec2(0.06, 0.08), 0.01 * m));
        d = min(d, box(p, s, vec2(-0.08, 0.28), vec2(0.05, 0.06), 0.01 * m));
        d = min(d, bar(p, s, vec2(0.36, 0.36), vec2(0.36, -0.1), 0.015));
        return min(d, box(p, s, vec2(0.36, -0.15), vec2(0.05, 0.06), 0.01 * m));
    }
    if (kind == 9) {   // front loader: body, cab, two big wheels, lift arm and bucket
        float d = box(p, s, vec2(-0.1, -0.06), vec2(0.26, 0.13), 0.03 * m);
        d = min(d, box(p, s, vec2(-0.16, 0.18), vec2(0.1, 0.15), 0.03 * m));
        d = min(d, wheel(p, s, vec2(-0.25, -0.27), 0.2));
        d = min(d, wheel(p, s, vec2(0.1, -0.27), 0.2));
        d = min(d, bar(p, s, vec2(0.08, 0.02), vec2(0.34, -0.12), 0.045));
        return min(d, box(p, s, vec2(0.41, -0.2), vec2(0.07, 0.15), 0.02 * m));
    }
    if (kind == 12) {   // bulldozer: tracks, body, cab, push arm and blade
        float d = box(p, s, vec2(-0.08, -0.31), vec2(0.3, 0.12), 0.11 * m);
        d = min(d, box(p, s, vec2(-0.1, -0.04), vec2(0.24, 0.13), 0.03 * m));
        d = min(d, box(p, s, vec2(-0.16, 0.2), vec2(0.11, 0.14), 0.03 * m));
        d = min(d, bar(p, s, vec2(0.12, -0.12), vec2(0.36, -0.22), 0.035));
        return min(d, box(p, s, vec2(0.4, -0.2), vec2(0.04, 0.24), 0.02 * m));
    }
    if (kind == 13) {   // pallet jack: body, roof frame, mast, forks with a load, two small wheels
        float d = box(p, s, vec2(-0.14, -0.12), vec2(0.2, 0.16), 0.03 * m);
        d = min(d, abs(box(p, s, vec2(-0.1, 0.2), vec2(0.12, 0.16), 0.02 * m)) - 0.03 * m);
        d = min(d, box(p, s, vec2(0.12, 0.02), vec2(0.025, 0.42), 0.0));
        d = min(d, box(p, s, vec2(0.28, -0.38), vec2(0.16, 0.025), 0.0));
        d = min(d, box(p, s, vec2(0.29, -0.24), vec2(0.12, 0.1), 0.01 * m));
        d = min(d, wheel(p, s, vec2(-0.26, -0.32), 0.14));
        return min(d, wheel(p, s, vec2(0.0, -0.32), 0.14));
    }
    if (kind == 14) {   // road roller: big front drum, body, cab and rear wheel
        float d = wheel(p, s, vec2(0.28, -0.2), 0.3);
        d = min(d, box(p, s, vec2(-0.12, -0.06), vec2(0.24, 0.13), 0.03 * m));
        d = min(d, box(p, s, vec2(-0.16, 0.18), vec2(0.1, 0.15), 0.03 * m));
        d = min(d, bar(p, s, vec2(0.06, 0.02), vec2(0.28, -0.2), 0.045));
        return min(d, wheel(p, s, vec2(-0.26, -0.27), 0.2));
    }
    // concrete mixer: chassis, cab, tilted drum and three wheels
    float d = box(p, s, vec2(0.0, -0.18), vec2(0.44, 0.05), 0.0);
    d = min(d, box(p, s, vec2(0.32, 0.0), vec2(0.12, 0.2), 0.04 * m));
    d = min(d, bar(p, s, vec2(-0.3, -0.02), vec2(0.08, 0.14), 0.24));
    d = min(d, wheel(p, s, vec2(-0.3, -0.28), 0.12));
    d = min(d, wheel(p, s, vec2(-0.1, -0.28), 0.12));
    return min(d, wheel(p, s, vec2(0.3, -0.28), 0.12));
}
#endif
void main() {
    float alpha = 1.0;
#if defined(UI_TEXT)
    // Four samples over the pixel's footprint in the atlas: strokes thinner than a screen pixel
    // (small text on small screens) still cover part of it instead of dropping out; at small
    // sizes the edge also moves out a little so that thin letters keep their weight.
    float d = texture(u_font, v_uv).r;
    float w = max(fwidth(d) * 0.7, 0.004);
    float edge = (v_params.x > 10.5 ? 0.40 : 0.50) - clamp(w * 0.6, 0.0, 0.08);
    vec2 dx = dFdx(v_uv) * 0.25, dy = dFdy(v_uv) * 0.25;
    alpha = 0.0;
    alpha += smoothstep(edge - w, edge + w, texture(u_font, v_uv + dx + dy).r);
    alpha += smoothstep(edge - w, edge + w, texture(u_font, v_uv - dx + dy).r);
    alpha += smoothstep(edge - w, edge + w, texture(u_font, v_uv + dx - dy).r);
    alpha += smoothstep(edge - w, edge + w, texture(u_font, v_uv - dx - dy).r);
    alpha = max(alpha * 0.25, smoothstep(edge - w, edge + w, d));
#else
    if (v_uv.x > v_params.y) discard;
#if !defined(UI_FLAT)
    int kind = int(v_params.x + 0.5);
    vec2 size = v_params.zw;
    vec2 p = (v_uv - 0.5) * size;
    float m = min(size.x, size.y);
    float d = -1.0;
#if defined(UI_ROUND)
    if (kind == 1) d = roundBox(p, size * 0.5, min(m * 0.3, 0.12 * m + 16.0));
    else d = (length(p / (size * 0.5)) - 1.0) * m * 0.5;
#else
    if (kind == 3) {
        float head = triangle(p, vec2(0.0, 0.5 * size.y), vec2(-0.5 * size.x, 0.0), vec2(0.5 * size.x, 0.0));
        float shaft = roundBox(p - vec2(0.0, -0.24 * size.y), vec2(0.17 * size.x, 0.26 * size.y), 0.0);
        d = min(head, shaft);
    } else if (kind == 4) {
        float body = roundBox(p - vec2(0.0, -0.2 * size.y), vec2(0.4 * size.x, 0.28 * size.y), 0.08 * m);
        float ring = abs(roundBox(p - vec2(0.0, 0.16 * size.y), vec2(0.25 * size.x, 0.3 * size.y), 0.24 * size.x)) - 0.06 * m;
        d = min(body, max(ring, -p.y));
    } else if (kind == 6) {
        // A dump truck seen from the side: tipper body, cab, chassis and two wheels.
        float body = roundBox(p - vec2(-0.14 * size.x, 0.06 * size.y), vec2(0.3 * size.x, 0.16 * size.y), 0.03 * m);
        float cab = roundBox(p - vec2(0.3 * size.x, 0.02 * size.y), vec2(0.14 * size.x, 0.2 * size.y), 0.05 * m);
        float chassis = roundBox(p - vec2(0.0, -0.16 * size.y), vec2(0.44 * size.x, 0.05 * size.y), 0.0);
        float wheelA = length(p - vec2(-0.26 * size.x, -0.24 * size.y)) - 0.12 * m;
        float wheelB = length(p - vec2(0.28 * size.x, -0.24 * size.y)) - 0.12 * m;
        d = min(min(body, cab), min(chassis, min(wheelA, wheelB)));
    } else if (kind >= 7) {
        d = machinePicture(kind, p, size);
    } else {
        float palm = roundBox(p - vec2(0.02 * size.x, -0.22 * size.y), vec2(0.3 * size.x, 0.26 * size.y), 0.12 * m);
        float finger = roundBox(p - vec2(-0.14 * size.x, 0.18 * size.y), vec2(0.09 * size.x, 0.3 * size.y), 0.09 * size.x);
        float thumb = roundBox(p - vec2(0.34 * size.x, -0.12 * size.y), vec2(0.08 * size.x, 0.15 * size.y), 0.08 * size.x);
        d = min(palm, min(finger, thumb));
    }
#endif
    alpha = clamp(0.5 - d, 0.0, 1.0);
#endif
#endif
    fragColor = vec4(v_color.rgb, v_color.a * alpha);
    if (fragColor.a < 0.004) discard;
}
)";

constexpr float kOutline = 6;    // canvas units around a control

glm::vec4 darker(glm::vec4 c, float k) { return glm::vec4(glm::vec3(c) * k, c.w); }
// Mixes 70% towards the brightness, then dims and thins the result. Opaque red (1, 0, 0) has
// brightness 0.3 and comes out near (0.43, 0.18, 0.18) with alpha 0.75. That alpha below 1 matters
// in drawNode, which then draws a full outline.
glm::vec4 greyed(glm::vec4 c) {
    float l = 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
    return glm::vec4(glm::mix(glm::vec3(c), glm::vec3(l), 0.7f) * 0.85f, c.w * 0.75f);
}

} // namespace

// The enum's number goes to the shader as the kind, so the values must agree with the numbers
// tested there and in passOf. The arrow names share one shape; uiShapeTurns supplies the
// direction. An unknown or empty name gives a plain rectangle.
UiShape uiShapeByName(const std::string& n) {
    if (n == "round") return UiShape::Round;
    if (n == "circle") return UiShape::Circle;
    if (n == "arrow" || n == "arrow-left" || n == "arrow-right" || n == "arrow-down") return UiShape::Arrow;
    if (n == "lock") return UiShape::Lock;
    if (n == "hand") return UiShape::Hand;
    if (n == "machine") return UiShape::Machine;
    if (n == "excavator") return UiShape::Excavator;
    if (n == "crane") return UiShape::Crane;
    if (n == "loader") return UiShape::Loader;
    if (n == "dozer") return UiShape::Dozer;
    if (n == "pallet-jack") return UiShape::PalletJack;
    if (n == "roller") return UiShape::Roller;
    if (n == "mixer") return UiShape::Mixer;
    return UiShape::Rect;
}

// The ids are tested because init may have failed before creating them. The OpenGL context must
// still be current here.
UiRenderer::~UiRenderer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (atlas_) glDeleteTextures(1, &atlas_);
}

// Kinds travel as floats, so the limits lie halfway between whole numbers. 10 and 11 are plain and
// bold text, which is why the machine pictures jump from 9 to 12. Text is tested first, since
// those two numbers would otherwise end up as icons.
UiRenderer::Pass UiRenderer::passOf(float kind) {
    if (kind > 9.5f && kind < 11.5f) return Pass::Text;
    if (kind < 0.5f) return Pass::Flat;
    if (kind < 2.5f) return Pass::Round;
    return Pass::Icon;
}

// Needs a current OpenGL context. The font is kept by pointer and must outlive the renderer's
// drawing. If a program fails to build, this returns before the buffers and the atlas exist.
bool UiRenderer::init(GlslTarget target, const FontAtlas& font, std::string* error) {
    font_ = &font;
    // In the order of the Pass values, because programs_ is indexed by pass.
    const char* defines[kPasses] = {"#define UI_FLAT\n", "#define UI_ROUND\n", "#define UI_ICON\n", "#define UI_TEXT\n"};
    for (int i = 0; i < kPasses; ++i)
        if (!programs_[i].build(target, kVertex, std::string(defines[i]) + kFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Twelve floats a vertex: position 2, uv 2, colour 4, params 4. push, quad and outline write
    // them in this order; a change here must be made in all three and in the vertex shader.
    const GLsizei stride = kFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glBindVertexArray(0);

    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Atlas rows are single bytes packed without padding, while OpenGL assumes rows aligned to 4
    // bytes by default.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.pixels().data());
    setLinearClampFiltering();
    return true;
}

// Drops the previous frame's geometry; without it, end would add the new vertices behind the old
// ones. Both values are needed before the first quad: the canvas for the coverage test in push,
// the scale for shape sizes in pixels.
void UiRenderer::begin(glm::vec2 canvasSize, float pixelsPerUnit) {
    canvas_ = canvasSize;
    pixelsPerUnit_ = pixelsPerUnit;
    vertices_.clear();
    runs_.clear();
    vertexCount_ = 0;
    coversCanvas_ = false;
}

// Returns the vertex list that a quad with bounds lo to hi must be added to. The caller has to add
// exactly the number of vertices it announces, as they are counted here. The reference points into
// runs_ and may dangle after the next call, so fill it at once.
std::vector<float>& UiRenderer::runFor(Pass pass, glm::vec2 lo, glm::vec2 hi, size_t vertices) {
    // A quad may join an earlier run of its kind when no run drawn after that one overlaps it:
    // it then lands under quads it does not touch, which looks the same, in fewer draws.
    constexpr size_t kLookBack = 32;
    vertexCount_ += vertices;
    // Walks from the newest run back. Take two buttons side by side, each a round box with a
    // label: the second box does not touch the first label, so it joins the first box's run, and
    // its label joins the first label's. Two draws result instead of four.
    for (size_t i = runs_.size(), seen = 0; i-- > 0 && seen < kLookBack; ++seen) {
        Run& run = runs_[i];
        // Tested before the overlap, since triangles within one run keep their order: a quad may
        // cover others of its own run.
        if (run.pass == pass) {
            run.lo = glm::min(run.lo, lo);
            run.hi = glm::max(run.hi, hi);
            return run.vertices;
        }
        // Strict comparisons: quads that merely share an edge do not block each other. A run's box
        // spans all its quads and may include empty space, so this can stop too early, which costs
        // a draw but never changes the picture.
        if (lo.x < run.hi.x && run.lo.x < hi.x && lo.y < run.hi.y && run.lo.y < hi.y) break;
    }
    // The two zeros are the first vertex and the count, known only when end joins the runs.
    runs_.push_back({pass, lo, hi, {}, 0, 0});
    return runs_.back().vertices;
}

// Adds one quad as two triangles, with a as the bottom-left corner and b as the top-right. uvA and
// uvB belong to those corners, px is the size the shader measures shapes in.
void UiRenderer::push(glm::vec2 a, glm::vec2 b, glm::vec2 uvA, glm::vec2 uvB, const glm::vec4& c, float kind, float fill,
                      glm::vec2 px, float shear) {
    const glm::vec2 corners[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    glm::vec2 at[6], lo(a), hi(a);
    for (int i = 0; i < 6; ++i) {
        at[i] = a + (b - a) * corners[i];
        // corners[i].y is 0 at the bottom and 1 at the top, so only the top edge slides. The
        // bounds are taken after this, or a leaning glyph could stick out of its run's box.
        at[i].x += shear * corners[i].y;
        lo = glm::min(lo, at[i]);
        hi = glm::max(hi, at[i]);
    }
    // An opaque flat quad over the whole canvas hides whatever was drawn before the UI.
    if (kind == static_cast<float>(UiShape::Rect) && c.w >= 1.f && fill >= 1.f && lo.x <= 0.f && lo.y <= 0.f && hi.x >= canvas_.x &&
        hi.y >= canvas_.y)
        coversCanvas_ = true;
    std::vector<float>& out = runFor(passOf(kind), lo, hi, 6);
    for (int i = 0; i < 6; ++i) {
        glm::vec2 uv = uvA + (uvB - uvA) * corners[i];
        out.insert(out.end(), {at[i].x, at[i].y, uv.x, uv.y, c.x, c.y, c.z, c.w, kind, fill, px.x, px.y});
    }
}

// Draws a shape into a box. Turns are quarter turns counter-clockwise.
void UiRenderer::quad(glm::vec2 min, glm::vec2 size, const glm::vec4& color, UiShape shape, float fill, int turns) {
    // With nothing visible to draw, no run is touched, so a hidden quad cannot split a batch.
    if (color.w <= 0.f || size.x <= 0 || size.y <= 0 || fill <= 0.f) return;
    // Brings any count, negative ones included, into 0 to 3: -1 % 4 is -1 in C++, and adding 4
    // gives 3.
    turns = ((turns % 4) + 4) % 4;
    // A partly filled quad is drawn upright whatever turns says: the shader cuts the fill along
    // uv.x, and turning the uv would turn the direction of the fill as well.
    if (turns == 0 || fill < 1.f) {
        push(min, min + size, {0, 0}, {1, 1}, color, static_cast<float>(shape), fill, size * pixelsPerUnit_);
        return;
    }
    // A turned picture: the shape is drawn in its own upright frame, whose corners land on the
    // quad's corners a quarter turn (or two) round.
    const glm::vec2 corners[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    // An odd turn swaps the sides: a box of 40 by 20 shows a picture drawn 20 wide and 40 high, so
    // its proportions and edge softness stay right.
    glm::vec2 frame = (turns % 2) ? glm::vec2(size.y, size.x) : size;
    std::vector<float>& out = runFor(passOf(static_cast<float>(shape)), min, min + size, 6);
    for (auto k : corners) {
        glm::vec2 p = min + size * k;
        glm::vec2 uv = k;
        // With one turn, the middle of the left side (0, 0.5) reads the picture at (0.5, 1), its
        // top. An arrow that points up therefore points left.
        for (int t = 0; t < turns; ++t) uv = glm::vec2(uv.y, 1.f - uv.x);   // the frame turned back
        glm::vec2 px = frame * pixelsPerUnit_;
        out.insert(out.end(), {p.x, p.y, uv.x, uv.y, color.x, color.y, color.z, color.w, static_cast<float>(shape), 1.f, px.x, px.y});
    }
}

// Draws an outline shape behind a fill that will be painted over it, leaving out the hidden
// middle. Meant for an opaque fill: through a transparent one the hole would show.
void UiRenderer::outline(glm::vec2 min, glm::vec2 size, const glm::vec4& color, UiShape shape, glm::vec2 fillMin, glm::vec2 fillSize) {
    // Where the opaque fill certainly covers (its soft edge and a margin of two pixels kept out)
    // the outline would only be painted over. That part is a cross: two boxes through the
    // fill's middle, one wide and low, one narrow and tall; the outline is drawn around it.
    const float margin = 2.f / pixelsPerUnit_;
    const float fillPixels = std::min(fillSize.x, fillSize.y) * pixelsPerUnit_;
    const glm::vec2 fillMax = fillMin + fillSize, max = min + size, centre = fillMin + fillSize * 0.5f;
    glm::vec2 in0, in1, core0, core1;      // the cross's outer ends, and its arms' sides
    // The radius follows the fragment shader's roundBox call and must change with it. For a fill
    // of 100 pixels it is min(30, 28) = 28, plus the margin of 2; up to about 89 pixels the first
    // term is the smaller.
    if (shape == UiShape::Round) {
        // The box less its corner radius across each way.
        float r = std::min(fillPixels * 0.3f, 0.12f * fillPixels + 16.f) / pixelsPerUnit_ + margin;
        in0 = fillMin + margin;
        in1 = fillMax - margin;
        core0 = fillMin + r;
        core1 = fillMax - r;
    } else if (shape == UiShape::Circle) {
        // Boxes with their corners on the ellipse, at 30 degrees from its axes.
        glm::vec2 half = fillSize * 0.5f * (1.f - 4.f / std::max(fillPixels, 1.f));
        // 0.866 and 0.5 are the cosine and sine of 30 degrees. Their squares add up to 1, so an
        // arm's corners lie on the ellipse and the arm itself inside it.
        in0 = centre - half * 0.866f;
        in1 = centre + half * 0.866f;
        core0 = centre - half * 0.5f;
        core1 = centre + half * 0.5f;
    } else {
        // Other shapes have no simple box that is sure to be covered, so they get the whole quad.
        return quad(min, size, color, shape);
    }
    // For a small fill the core shrinks to nothing or turns inside out, and cutting would gain
    // little.
    if (core1.x - core0.x <= margin || core1.y - core0.y <= margin) return quad(min, size, color, shape);
    std::vector<glm::vec2> triangles;
    auto rect = [&triangles](glm::vec2 a, glm::vec2 b) {
        if (b.x <= a.x || b.y <= a.y) return;
        triangles.insert(triangles.end(), {a, {b.x, a.y}, b, a, b, {a.x, b.y}});
    };
    // The eight boxes meet at their edges without overlapping, so no pixel of the soft edge is
    // blended twice.
    rect(min, {max.x, in0.y});                      // below the cross, above it, either side
    rect({min.x, in1.y}, max);
    rect({min.x, in0.y}, {in0.x, in1.y});
    rect({in1.x, in0.y}, {max.x, in1.y});
    rect({in0.x, in0.y}, {core0.x, core0.y});       // the four notches between its arms
    rect({core1.x, in0.y}, {in1.x, core0.y});
    rect({in0.x, core1.y}, {core0.x, in1.y});
    rect({core1.x, core1.y}, {in1.x, in1.y});
    const float kind = static_cast<float>(shape);
    const glm::vec2 px = size * pixelsPerUnit_;
    std::vector<float>& out = runFor(passOf(kind), min, max, triangles.size());
    for (glm::vec2 p : triangles) {
        // uv and px are those of the whole outline quad, so the shader finds the same distance at
        // a pixel as if nothing were cut out.
        glm::vec2 uv = (p - min) / size;             // the outline quad's own frame
        out.insert(out.end(), {p.x, p.y, uv.x, uv.y, color.x, color.y, color.z, color.w, kind, 1.f, px.x, px.y});
    }
}

// The arrow's own picture points up, and a turn goes counter-clockwise: left, down, right. "arrow"
// and the names of other shapes stay upright.
int uiShapeTurns(const std::string& n) {
    if (n == "arrow-left") return 1;
    if (n == "arrow-down") return 2;
    if (n == "arrow-right") return 3;
    return 0;
}

// Parses the markup, lays the text out in the box and adds a quad per visible glyph. Before init
// there is no font and nothing happens. A fill of 1 keeps the glyph whole, and the shear for
// italics comes from the layout.
void UiRenderer::text(const std::string& rich, glm::vec2 min, glm::vec2 size, float fontSize, const glm::vec4& color,
                      const std::string& align) {
    if (rich.empty() || !font_) return;
    for (const GlyphQuad& q : layoutText(*font_, parseRichText(rich), fontSize, color, align, min, size))
        if (q.color.w > 0) push(q.min, q.max, q.uvMin, q.uvMax, q.color, q.bold ? 11.f : 10.f, 1, (q.max - q.min) * pixelsPerUnit_, q.shear);
}

// Works on a copy of the root list, so the nodes stay alive and the loop valid even if the scene's
// list changes meanwhile. Roots start from the identity transform, and one visibility object
// serves the whole walk.
void UiRenderer::drawScene(Engine& engine) {
    std::vector<std::shared_ptr<Node>> roots = engine.scene().roots;
    UiVisibility shown(engine);
    for (auto& r : roots)
        if (r->activeInTree()) drawNode(*r, Affine{}, shown);
}

// Draws a node, then its children, so children lie on top of their parent and later siblings on
// earlier ones. A node that is inactive or held back hides its whole subtree. One without a Rect
// draws nothing itself but passes its parent's transform on.
void UiRenderer::drawNode(Node& node, Affine parent, const UiVisibility& shown) {
    if (!node.activeInTree() || shown.holdsBack(node)) return;
    Affine here = parent;
    if (auto* rect = node.get<Rect>()) {
        glm::vec2 size = rect->size, min = rect->canvasMin();
        glm::vec2 pivot = min + rect->pivot * size;
        glm::vec2 s(node.localScale().x, node.localScale().y);
        here.scale = parent.scale * s;
        // Scales about the pivot, which must stay where it is. With an identity parent, a pivot at
        // 100 and a scale of 0.5, the offset is 50: point 100 maps to 100 and point 120 to 110.
        here.offset = parent.scale * pivot * (glm::vec2(1.f) - s) + parent.offset;
        glm::vec2 drawMin = min * here.scale + here.offset, drawSize = size * here.scale;

        auto* button = node.get<Button>();
        auto* hold = node.get<HoldButton>();
        if (auto* image = node.get<Image>(); image && image->enabled()) {
            glm::vec4 c = image->color;
            // The disabled look wins over the pressed one. The colour changes only in the local
            // copy, so the image keeps its own.
            if (button && !button->clickable()) c = greyed(c);
            else if ((button && button->pressed) || (hold && hold->held)) c = darker(c, 0.75f);
            // Controls get a dark outline, so that they stand out from snow and sky alike.
            bool control = button || hold || node.get<Stick>() || node.get<Slider>();
            UiShape shape = uiShapeByName(image->shape);
            // Faint, partly filled or untouchable images get no outline. The test uses the image's
            // own alpha, so a button that is greyed out keeps its outline.
            if (control && image->hit && image->color.w >= 0.5f && image->fill >= 1.f) {
                glm::vec2 outlineMin = drawMin - glm::vec2(kOutline) * here.scale, outlineSize = drawSize + glm::vec2(2 * kOutline) * here.scale;
                glm::vec4 dark(0.05f, 0.05f, 0.07f, image->color.w);
                if (c.w >= 1.f) outline(outlineMin, outlineSize, dark, shape, drawMin, drawSize);   // the fill hides its middle
                else quad(outlineMin, outlineSize, dark, shape);
            }
            quad(drawMin, drawSize, c, shape, image->fill, uiShapeTurns(image->shape));
        }
        if (auto* slider = node.get<Slider>(); slider && slider->enabled()) {
            float range = slider->max - slider->min;
            // An empty range would divide by zero, so it shows as 0. A reversed range works: from
            // 10 to 0, the value 4 gives -6 / -10 = 0.6.
            float t = range != 0 ? std::clamp((slider->value - slider->min) / range, 0.f, 1.f) : 0.f;
            float h = std::min(drawSize.y, 24.f);
            glm::vec2 trackMin(drawMin.x, drawMin.y + (drawSize.y - h) * 0.5f);
            quad(trackMin, {drawSize.x, h}, {0.15f, 0.15f, 0.18f, 0.8f}, UiShape::Round);
            // Same box as the track, cut off at t by the fill. The left end keeps its rounding,
            // which a narrower box would lose. At t = 0 quad skips it.
            quad(trackMin, {drawSize.x, h}, {1.f, 0.72f, 0.1f, 1.f}, UiShape::Round, t);
            // At least twice the track's height. A slider 80 high has a track of 24 and a knob of
            // 56; one 40 high has a knob of 48.
            float knob = std::max(h * 2.f, std::min(drawSize.y, 56.f));
            // The knob's centre runs the full width, so at either end half of it stands outside
            // the box.
            quad({drawMin.x + t * drawSize.x - knob * 0.5f, drawMin.y + (drawSize.y - knob) * 0.5f}, {knob, knob},
                 {1, 1, 1, 1}, UiShape::Circle);
        }
        if (auto* stick = node.get<Stick>(); stick && stick->enabled()) {
            glm::vec2 centre = drawMin + drawSize * 0.5f;
            float r = stick->radius * here.scale.x;
            // A node with an Image has already drawn its own base, so the default disc is left
            // out.
            if (!node.get<Image>()) quad(centre - glm::vec2(r), glm::vec2(2 * r), {0.1f, 0.1f, 0.12f, 0.35f}, UiShape::Circle);
            float knob = std::max(40.f, r * 0.6f);
            // The stick's knob is in parts of the radius: (1, 0) puts its centre on the right edge
            // of the disc.
            glm::vec2 k = centre + stick->knob * r;
            quad(k - glm::vec2(knob * 0.5f), glm::vec2(knob), {1.f, 0.78f, 0.15f, 0.95f}, UiShape::Circle);
        }
        if (auto* text = node.get<Text>(); text && text->enabled())
            this->text(text->text, drawMin, drawSize, text->size * here.scale.y, text->color, text->align);
    }
    // A copy again, for the same reason as the roots. Passing here makes a node's scale act on
    // everything below it.
    std::vector<std::shared_ptr<Node>> children = node.children();
    for (auto& c : children) drawNode(*c, here, shown);
}

// Draws the cards that ads reports as shown, with the interstitial last so that it covers the
// others. The boxes come from HouseAds for the current canvas size, so begin must have set it.
void UiRenderer::drawHouseAds(const HouseAds& ads) {
    const glm::vec4 yellow{1.f, 0.76f, 0.1f, 1.f}, dark{0.13f, 0.14f, 0.17f, 0.96f}, white{1, 1, 1, 1};
    if (ads.bannerShown()) {
        CardRect r = HouseAds::bannerRect(canvas_);
        quad(r.min, r.size, dark, UiShape::Round);
        quad(r.min + glm::vec2(14, 14), {72, 72}, yellow, UiShape::Round);
        text("<b>GROUNDWORK</b>  new machines inside", r.min + glm::vec2(100, 0), r.size - glm::vec2(110, 0), 30,
             white, "left");
    }
    if (ads.rectangleShown()) {
        CardRect r = HouseAds::rectangleRect(canvas_);
        quad(r.min, r.size, dark, UiShape::Round);
        quad(r.min + glm::vec2(20, r.size.y - 150), {r.size.x - 40, 130}, yellow, UiShape::Round);
        text("<b><color=#202228>CRANE DAY</color></b>", r.min + glm::vec2(20, r.size.y - 150), {r.size.x - 40, 130}, 48, white,
             "center");
        // The box starts 20 above the card's bottom and ends 160 below its top, which leaves 10
        // units under the yellow band that starts at 150.
        text("Lift, swing and drop in the new crane levels!", r.min + glm::vec2(24, 20), {r.size.x - 48, r.size.y - 180}, 30,
             white, "center");
    }
    if (ads.interstitialShown()) {
        CardRect r = HouseAds::interstitialRect(canvas_);
        // Its alpha is below 1, so push does not count it as covering the canvas: what lies behind
        // still shows faintly.
        quad(r.min, r.size, {0.08f, 0.09f, 0.11f, 0.97f}, UiShape::Rect);
        glm::vec2 c = canvas_ * 0.5f;
        quad(c - glm::vec2(520, 260), {1040, 520}, yellow, UiShape::Round);
        text("<size=110><b><color=#202228>GROUNDWORK</color></b></size>\n<color=#202228>Dig it. Lift it. Build it.</color>",
             c - glm::vec2(500, 240), {1000, 480}, 56, white, "center");
        if (ads.closeButtonShown()) {
            CardRect b = HouseAds::closeButtonRect(canvas_);
            quad(b.min, b.size, white, UiShape::Circle);
            text("<b><color=#202228>X</color></b>", b.min, b.size, 60, white, "center");
        }
    }
}

// A centred panel with a row for the title and one for each line. Three lines make it 40 * 5 + 30
// = 230 high; the title's row starts at 160 and the last line's at 40 above the bottom. The title
// and lines are read as rich text, so markup in them takes effect.
void UiRenderer::drawHelp(const std::vector<std::string>& lines, const std::string& title) {
    float lineHeight = 40;
    glm::vec2 size(860, lineHeight * static_cast<float>(lines.size() + 2) + 30);
    glm::vec2 min((canvas_.x - size.x) * 0.5f, (canvas_.y - size.y) * 0.5f);
    quad(min, size, {0.08f, 0.09f, 0.11f, 0.9f}, UiShape::Round);
    float y = min.y + size.y - 30 - lineHeight;
    text("<b>" + title + "</b>", {min.x + 30, y}, {size.x - 60, lineHeight}, 34, {1.f, 0.78f, 0.15f, 1}, "left");
    for (auto& l : lines) {
        y -= lineHeight;
        text(l, {min.x + 30, y}, {size.x - 60, lineHeight}, 28, {1, 1, 1, 1}, "left");
    }
}

void UiRenderer::drawHint(const std::string& hint) {
    text(hint, {20, 12}, {canvas_.x * 0.5f, 40}, 26, {1, 1, 1, 0.8f}, "left");
}

// Must come after all text of the frame, since laying it out can add glyphs to the atlas. Leaves
// depth testing, face culling and blending switched off, so a later 3D pass has to set what it
// needs.
void UiRenderer::end() {
    if (runs_.empty()) return;
    for (Run& run : runs_) {
        // Counted in vertices, not floats: runs of 6 and 12 vertices start at 0 and 6.
        run.first = static_cast<GLint>(vertices_.size() / kFloats);
        run.count = static_cast<GLsizei>(run.vertices.size() / kFloats);
        vertices_.insert(vertices_.end(), run.vertices.begin(), run.vertices.end());
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: half-transparent paint over
    // alpha 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Glyphs are drawn into the atlas the first time a text uses them: send the rows that changed.
    int firstRow = 0, endRow = 0;
    if (font_ && font_->takeChangedRows(firstRow, endRow)) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Whole rows are sent, so the source starts firstRow full rows into the pixels. endRow is
        // one past the last changed row.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, FontAtlas::kAtlasSize, endRow - firstRow, GL_RED, GL_UNSIGNED_BYTE,
                        font_->pixels().data() + static_cast<size_t>(firstRow) * FontAtlas::kAtlasSize);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(), GL_STREAM_DRAW);
    // Only the kinds this frame draws: a program is built the first time a frame needs it.
    bool used[kPasses] = {};
    for (const Run& run : runs_) used[static_cast<int>(run.pass)] = true;
    for (int i = 0; i < kPasses; ++i) {
        if (!used[i]) continue;
        programs_[i].use();
        // Uniforms belong to a program, so each one used gets its own copy before the draws.
        glUniform2f(programs_[i].uniform("u_canvas"), canvas_.x, canvas_.y);
        glUniform1i(programs_[i].uniform("u_font"), 0);
    }
    // Runs are drawn in the order they were created. With the depth test off, this order alone
    // decides what lies on top, so it must not be sorted by pass.
    for (const Run& run : runs_) {
        programs_[static_cast<int>(run.pass)].use();
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

} // namespace gw
