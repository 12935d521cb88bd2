/*
 * Composes a frame from the 3D scene and the UI, and reads it back for saving as a PNG. The UI is
 * collected before the scene is drawn, because its coverage decides whether the scene is needed,
 * but it is finished last so that it lies on top. Initialization has to succeed before the first
 * frame.
 */
#include "platform/render/renderer.h"

#include <algorithm>

#include "stb_image_write.h"

namespace gw {

bool Renderer::init(GlslTarget target, std::string* error) {
    // The font comes first because the UI renderer is initialized with it; the first failure ends
    // the sequence.
    if (!font_.load(GW_FONT_FILE, error)) return false;
    if (!scene_.init(target, error)) return false;
    if (!sceneTarget_.init(target, error)) return false;
    return ui_.init(target, font_, error);
}

void Renderer::render(Engine& engine, const ScreenSpace& screen, const Overlay& overlay, float dt) {
    const int width = static_cast<int>(screen.width), height = static_cast<int>(screen.height);
    // The UI's batch first (no GL yet): it tells whether the scene would show at all.
    ui_.begin(screen.canvasSize(), screen.scale);
    ui_.drawScene(engine);
    if (overlay.ads) ui_.drawHouseAds(*overlay.ads);
    if (!overlay.help.empty()) ui_.drawHelp(overlay.help, overlay.helpTitle);
    if (!overlay.hint.empty()) ui_.drawHint(overlay.hint);
    if (ui_.coversCanvas()) {
        glViewport(0, 0, width, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Without this reset the figures of the last drawn scene would linger while a menu hides
        // it.
        sceneStats_ = {};
    } else {
        drawScene(engine, screen, dt);
        sceneStats_ = scene_.stats();
    }
    ui_.end();
}

void Renderer::drawScene(Engine& engine, const ScreenSpace& screen, float dt) {
    const int width = static_cast<int>(screen.width), height = static_cast<int>(screen.height);
    ScenePixels pixels = scaledScenePixels(width, height, renderLook(scene_.quality(engine)).sceneScale);
    // The projection keeps the window's aspect: the offscreen size is rounded to whole pixels.
    if ((pixels.width < width || pixels.height < height) && sceneTarget_.begin(pixels.width, pixels.height)) {
        scene_.draw(engine, screen.aspect(), dt);
        sceneTarget_.present(width, height);
    } else {
        sceneTarget_.release();
        // This branch also runs when the offscreen target could not begin, so the recorded size
        // must be the window's and not the reduced one requested.
        pixels = {width, height};
        glViewport(0, 0, width, height);
        scene_.draw(engine, screen.aspect(), dt);
    }
    scenePixels_ = pixels;
}

std::vector<std::uint8_t> Renderer::readPixels(int width, int height) const {
    std::vector<std::uint8_t> px(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom-up; turn them top-down.
    const size_t row = static_cast<size_t>(width) * 4;
    // Swapping stops at half the height, or the rows would be turned back again. With 5 rows, 0
    // swaps with 4 and 1 with 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(px.begin() + static_cast<std::ptrdiff_t>(y * row), px.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         px.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
    // The alpha left in the framebuffer is overwritten, so that a saved screenshot has no
    // see-through areas.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return px;
}

bool writePng(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba, int width, int height) {
    // The PNG writer gets only a pointer and the dimensions, so a buffer that is too short has to
    // be refused here.
    if (rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    return stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

} // namespace gw
