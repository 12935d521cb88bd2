#pragma once
// One frame on the screen: the 3D scene, then the UI canvases, the house-ad cards and the
// overlays, into the current GL context's default framebuffer. Below scale 1 of the quality
// setting the scene is drawn offscreen at that share of the window's pixels and stretched onto
// the window; the UI is always drawn at the window's full resolution. A frame whose UI covers
// the whole window with an opaque panel (a menu, the consent screen) draws no scene at all: its
// particles wait. Also reads the frame back for screenshots.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/screen_space.h"
#include "platform/render/font_atlas.h"
#include "platform/render/gl_program.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/scene_target.h"
#include "platform/render/ui_renderer.h"

namespace gw {

class Engine;
class HouseAds;

struct Overlay {
    const HouseAds* ads = nullptr;       // cards to draw, if any
    std::vector<std::string> help;       // help lines; empty = no help overlay
    std::string helpTitle;
    std::string hint;                    // a small line in the bottom-left corner
};

class Renderer {
public:
    // Needs a current GL 3.3 core context. False with a reason (the font) in *error; shader
    // programs are built when a frame first needs them and log their compiler errors then.
    bool init(GlslTarget target, std::string* error);
    void render(Engine& engine, const ScreenSpace& screen, const Overlay& overlay, float dt);
    // The default framebuffer as RGBA8 rows, top row first.
    std::vector<std::uint8_t> readPixels(int width, int height) const;
    // The last frame's scene: all zero when the UI hid it.
    const SceneStats& sceneStats() const { return sceneStats_; }
    // The scene size in pixels of the last frame that drew it (the window's at scale 1).
    ScenePixels scenePixels() const { return scenePixels_; }

private:
    void drawScene(Engine& engine, const ScreenSpace& screen, float dt);

    FontAtlas font_;
    SceneRenderer scene_;
    SceneTarget sceneTarget_;
    ScenePixels scenePixels_;
    SceneStats sceneStats_;
    UiRenderer ui_;
};

// Writes RGBA8 rows (top first) as a PNG; false on a write error.
bool writePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba, int width, int height);

} // namespace gw
