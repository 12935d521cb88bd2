#pragma once
// The offscreen picture the 3D scene is drawn into when it is drawn below the window's
// resolution: an RGBA8 colour texture and a 24-bit depth renderbuffer, and the one pass that
// stretches the colour onto the window with linear filtering (the UI is then drawn on top at
// full resolution). Works alike on GL 3.3 core and GLSL ES 3.00 / WebGL2.
#include <string>

#include "platform/render/gl_program.h"

namespace gw {

// The scene's size in pixels for a window and a scale: rounded, at least 1 x 1, at most the window.
struct ScenePixels { int width = 0, height = 0; };
ScenePixels scaledScenePixels(int windowWidth, int windowHeight, float scale);

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    bool init(GlslTarget target, std::string* error);
    // Makes the target width x height (kept while the size stays), binds it and sets the
    // viewport to it; remembers the framebuffer bound before. False (nothing bound) when the
    // driver cannot make such a target: the caller then draws straight to the window.
    bool begin(int width, int height);
    // Binds the framebuffer bound before begin() and fills its windowWidth x windowHeight
    // with the stretched picture; leaves depth test, blending and culling off.
    void present(int windowWidth, int windowHeight);
    // Frees the GL objects of the picture (not the stretch pass); begin() makes them again.
    void release();
    int width() const { return width_; }
    int height() const { return height_; }

private:
    bool allocate(int width, int height);
    GlProgram stretch_;
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0, emptyVao_ = 0;
    GLint previousFramebuffer_ = 0;
    int width_ = 0, height_ = 0;
};

} // namespace gw
