/*
 * Renders a scene into an offscreen colour and depth pair, then stretches the colour over the
 * framebuffer that was bound before. A frame runs begin(), the caller's drawing, then present(),
 * after a single init() that builds the stretch pass. begin() records the caller's framebuffer,
 * which both allocation and present() bind again, so present() belongs only after a begin() that
 * returned true. The stored width and height decide whether the picture is reused or rebuilt.
 */
#include "platform/render/scene_target.h"
#include "platform/render/gl_program.h"

#include <algorithm>
#include <cmath>

namespace gw {

namespace {

// One triangle that covers the screen, its corners from the vertex index (no vertex buffer).
const char* kStretchVertex = R"(
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Alpha is written as 1, so whatever alpha the scene's blending left in the texture does not reach
// the window.
const char* kStretchFragment = R"(
in vec2 v_uv;
uniform sampler2D u_scene;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(u_scene, v_uv).rgb, 1.0);
}
)";

// 1283 pixels at 0.75 give 962.25, so 962. The upper bound is raised to 1 because std::clamp needs
// low <= high, so a window of 0 pixels yields 1.
int scaled(int pixels, float scale) {
    return std::clamp(static_cast<int>(std::lround(static_cast<float>(pixels) * scale)), 1, std::max(1, pixels));
}

} // namespace

ScenePixels scaledScenePixels(int windowWidth, int windowHeight, float scale) {
    if (!(scale > 0.f)) scale = 1.f;    // also NaN
    scale = std::min(scale, 1.f);
    return {scaled(windowWidth, scale), scaled(windowHeight, scale)};
}

// Needs the GL context still current, as the deletes are GL calls.
SceneTarget::~SceneTarget() {
    release();
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool SceneTarget::init(GlslTarget target, std::string* error) {
    if (!stretch_.build(target, kStretchVertex, kStretchFragment, error)) return false;
    // A core profile draws nothing without a bound vertex array, even when the shader reads no
    // attributes.
    glGenVertexArrays(1, &emptyVao_);
    return true;
}

void SceneTarget::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second release() harmless and force the next begin() to allocate.
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

// Relies on begin() having just stored previousFramebuffer_, which is bound again on success and
// failure alike.
bool SceneTarget::allocate(int width, int height) {
    release();
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    setLinearClampFiltering();
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer_));
    // The size stays 0 x 0 here, so the next begin() tries again.
    if (!complete) { release(); return false; }
    width_ = width;
    height_ = height;
    return true;
}

bool SceneTarget::begin(int width, int height) {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer_);
    if ((width != width_ || height != height_ || !framebuffer_) && !allocate(width, height)) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    return true;
}

void SceneTarget::present(int windowWidth, int windowHeight) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer_));
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    stretch_.use();
    glUniform1i(stretch_.uniform("u_scene"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glBindVertexArray(emptyVao_);
    // Vertices 0, 1, 2 land on (-1,-1), (3,-1), (-1,3); clipping leaves exactly the viewport, with
    // v_uv from 0 to 1.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Not left on a unit while the next frame draws into it.
    glBindTexture(GL_TEXTURE_2D, 0);
    // glClear obeys the depth mask, so a later depth clear needs it on.
    glDepthMask(GL_TRUE);
}

} // namespace gw
