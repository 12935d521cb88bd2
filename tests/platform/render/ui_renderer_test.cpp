// The UI batch draws quads of different kinds in fewer runs than their order would take, and
// still shows every quad over the quads before it that it overlaps; a control's outline drawn
// only where its opaque fill leaves it showing looks as the whole one would; the batch knows when
// an opaque panel covers the whole canvas (the scene then need not be drawn). Needs SDL's
// offscreen video driver (EGL + Mesa).
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/font_atlas.h"
#include "platform/render/ui_renderer.h"
#include "support/gl_leak_check.h"

namespace gw {
namespace {

constexpr int kSize = 256;

class UiBatch : public ::testing::Test {
protected:
    void SetUp() override {
        test::openingGl();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("test", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        ASSERT_NE(context_, nullptr) << SDL_GetError();
        std::string error;
        ASSERT_TRUE(font_.load(GW_FONT_FILE, &error)) << error;
        ui_ = std::make_unique<UiRenderer>();
        ASSERT_TRUE(ui_->init(GlslTarget::Desktop330, font_, &error)) << error;
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override {
        ui_.reset();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    // The colour at canvas point (x, y), y up as the canvas has it, each channel 0..255.
    static glm::ivec3 at(int x, int y) {
        unsigned char px[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return {px[0], px[1], px[2]};
    }
    FontAtlas font_;
    std::unique_ptr<UiRenderer> ui_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

TEST_F(UiBatch, AQuadStaysOverEveryEarlierQuadItOverlaps) {
    const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), white(1, 1, 1, 1);
    ui_->begin({kSize, kSize}, 1.f);
    ui_->quad({0, 0}, {100, 100}, red, UiShape::Rect);
    ui_->quad({50, 50}, {100, 100}, green, UiShape::Round);       // over the red one
    ui_->quad({120, 120}, {80, 80}, blue, UiShape::Rect);         // over the green one, clear of the red
    ui_->quad({200, 10}, {40, 40}, white, UiShape::Rect);         // clear of everything: may join the red run
    ui_->quad({210, 20}, {20, 20}, green, UiShape::Round);        // over the white one
    ui_->end();
    glFinish();
    struct Case { int x, y; glm::ivec3 color; };
    const Case cases[] = {
        {25, 25, {255, 0, 0}},
        {75, 75, {0, 255, 0}},
        {130, 130, {0, 0, 255}},     // drawn after the green quad though a red run came earlier
        {190, 190, {0, 0, 255}},
        {205, 15, {255, 255, 255}},
        {220, 30, {0, 255, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.color) << "at " << c.x << "," << c.y;
    EXPECT_EQ(ui_->vertexCount(), 30u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(UiBatch, AnOutlineAroundAnOpaqueFillLooksAsTheWholeOutline) {
    struct Case { UiShape shape; glm::vec2 size; float pixelsPerUnit; };
    const Case cases[] = {
        {UiShape::Round, {100, 70}, 1.f},
        {UiShape::Round, {160, 160}, 0.667f},
        {UiShape::Round, {14, 14}, 1.f},        // too small to leave a middle out
        {UiShape::Circle, {100, 100}, 1.f},
        {UiShape::Circle, {150, 90}, 0.667f},   // an ellipse
        {UiShape::Lock, {80, 80}, 1.f},          // not a box or circle: drawn whole
    };
    const glm::vec4 dark(0.05f, 0.05f, 0.07f, 1), fill(0.9f, 0.3f, 0.2f, 1);
    const int side = kSize / 2;
    for (const Case& c : cases) {
        // The same control twice, side by side on a grey ground: whole outline, then the cut one.
        glClearColor(0.6f, 0.6f, 0.6f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ui_->begin(glm::vec2(kSize) / c.pixelsPerUnit, c.pixelsPerUnit);
        for (int half = 0; half < 2; ++half) {
            glm::vec2 fillMin = (glm::vec2(half * side, 0) + glm::vec2(side) * 0.5f) / c.pixelsPerUnit - c.size * 0.5f;
            glm::vec2 min = fillMin - glm::vec2(6), size = c.size + glm::vec2(12);
            if (half == 0) ui_->quad(min, size, dark, c.shape);
            else ui_->outline(min, size, dark, c.shape, fillMin, c.size);
            ui_->quad(fillMin, c.size, fill, c.shape);
        }
        ui_->end();
        glFinish();
        std::vector<unsigned char> px(static_cast<size_t>(kSize) * side * 4);
        glReadPixels(0, 0, kSize, side, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        int differing = 0, worst = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                for (int k = 0; k < 3; ++k) {
                    int d = std::abs(px[(static_cast<size_t>(y) * kSize + x) * 4 + k] - px[(static_cast<size_t>(y) * kSize + x + side) * 4 + k]);
                    worst = std::max(worst, d);
                    if (d > 2) ++differing;
                }
        EXPECT_EQ(differing, 0) << "shape " << static_cast<int>(c.shape) << " " << c.size.x << "x" << c.size.y << " worst " << worst;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(UiBatch, KnowsWhenAnOpaquePanelCoversTheWholeCanvas) {
    const glm::vec2 canvas(1920, 1080);
    struct Case { const char* what; glm::vec2 min, size; glm::vec4 color; UiShape shape; float fill; bool covers; };
    const Case cases[] = {
        {"opaque, edge to edge", {0, 0}, canvas, {0.1f, 0.1f, 0.1f, 1}, UiShape::Rect, 1, true},
        {"opaque, beyond the edges", {-20, -20}, canvas + glm::vec2(40), {0.1f, 0.1f, 0.1f, 1}, UiShape::Rect, 1, true},
        {"see-through", {0, 0}, canvas, {0.1f, 0.1f, 0.1f, 0.97f}, UiShape::Rect, 1, false},
        {"a pixel short", {1, 0}, canvas - glm::vec2(1, 0), {0.1f, 0.1f, 0.1f, 1}, UiShape::Rect, 1, false},
        {"rounded corners", {0, 0}, canvas, {0.1f, 0.1f, 0.1f, 1}, UiShape::Round, 1, false},
        {"partly filled", {0, 0}, canvas, {0.1f, 0.1f, 0.1f, 1}, UiShape::Rect, 0.5f, false},
    };
    for (const Case& c : cases) {
        ui_->begin(canvas, 0.5f);
        ui_->quad({100, 100}, {50, 50}, {1, 1, 1, 1}, UiShape::Round);
        ui_->quad(c.min, c.size, c.color, c.shape, c.fill);
        EXPECT_EQ(ui_->coversCanvas(), c.covers) << c.what;
        ui_->end();
    }
    ui_->begin(canvas, 0.5f);
    EXPECT_FALSE(ui_->coversCanvas());   // each frame starts uncovered
    ui_->end();
}

} // namespace
} // namespace gw
