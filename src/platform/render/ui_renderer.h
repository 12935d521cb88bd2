#pragma once
// Draws the UI over the 3D view: every active Canvas of the scene in tree order (images with
// colour, alpha, fill and shape; texts; button pressed/disabled looks; sliders; stick knobs),
// then the house-ad cards and the help overlay. Everything of one frame is one batch of quads;
// shapes are signed-distance figures in the fragment shader and text samples the distance-field
// font atlas. Quads go to the GPU in one buffer, drawn in runs by kind (flat, round/circle, icon,
// text), each kind with a shader of its own so that a software renderer shades no more than each
// needs. A quad is drawn after every quad before it that it overlaps; one that overlaps none of
// the later runs joins an earlier run of its kind, so a screen of buttons and labels takes a few
// draws rather than two per button.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/gl_program.h"

namespace gw {

class Engine;
class UiVisibility;
class FontAtlas;
class HouseAds;
class Node;

// Kinds 10 and 11 are the text pass's own (regular and bold glyphs), so the pictures skip them.
enum class UiShape {
    Rect = 0, Round = 1, Circle = 2, Arrow = 3, Lock = 4, Hand = 5,
    Machine = 6,                       // a dump truck
    Excavator = 7, Crane = 8, Loader = 9, Dozer = 12, PalletJack = 13, Roller = 14, Mixer = 15,
};
UiShape uiShapeByName(const std::string& name);
// Quarter turns, anticlockwise, of a shape name's picture ("arrow-left": 1, "arrow-down": 2, "arrow-right": 3).
int uiShapeTurns(const std::string& name);

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool init(GlslTarget target, const FontAtlas& font, std::string* error);
    // Starts a frame on a canvas of this size (canvas units) and pixels per unit.
    void begin(glm::vec2 canvasSize, float pixelsPerUnit);
    void drawScene(Engine& engine);
    void drawHouseAds(const HouseAds& ads);
    void drawHelp(const std::vector<std::string>& lines, const std::string& title);
    void drawHint(const std::string& text);
    void end();                                   // uploads and draws the batch

    void quad(glm::vec2 min, glm::vec2 size, const glm::vec4& color, UiShape shape, float fill = 1.f, int turns = 0);
    void text(const std::string& richText, glm::vec2 min, glm::vec2 size, float fontSize, const glm::vec4& color,
              const std::string& align);
    // A control's outline: the shape of min..size where an opaque fill of the same shape at
    // fillMin..fillSize, drawn next, does not cover it (rounded boxes and circles; other shapes
    // whole). With the fill over it, it looks as the whole outline would.
    void outline(glm::vec2 min, glm::vec2 size, const glm::vec4& color, UiShape shape, glm::vec2 fillMin, glm::vec2 fillSize);
    size_t vertexCount() const { return vertexCount_; }    // drawn since begin()
    // This frame's batch so far has an opaque rectangle over the whole canvas.
    bool coversCanvas() const { return coversCanvas_; }

private:
    static constexpr int kFloats = 12;            // x y u v r g b a kind fill w h
    static constexpr int kPasses = 4;
    enum class Pass { Flat = 0, Round = 1, Icon = 2, Text = 3 };
    // Quads of one kind drawn with one call; lo/hi bound them on the canvas.
    struct Run { Pass pass; glm::vec2 lo, hi; std::vector<float> vertices; GLint first; GLsizei count; };
    static Pass passOf(float kind);
    // The vertex list of the run that this many vertices of a kind within lo..hi go into (a new
    // run if need be).
    std::vector<float>& runFor(Pass pass, glm::vec2 lo, glm::vec2 hi, size_t vertices);
    struct Affine { glm::vec2 scale{1.f}, offset{0.f}; };
    void drawNode(Node& node, Affine parent, const UiVisibility& shown);
    void push(glm::vec2 a, glm::vec2 b, glm::vec2 uvA, glm::vec2 uvB, const glm::vec4& color, float kind, float fill,
              glm::vec2 pixelSize, float shear = 0);

    const FontAtlas* font_ = nullptr;
    GlProgram programs_[kPasses];
    GLuint vao_ = 0, vbo_ = 0, atlas_ = 0;
    glm::vec2 canvas_{1920.f, 1080.f};
    float pixelsPerUnit_ = 1;
    std::vector<float> vertices_;                 // the frame's runs one after another, as uploaded
    std::vector<Run> runs_;
    size_t vertexCount_ = 0;
    bool coversCanvas_ = false;
};

} // namespace gw
