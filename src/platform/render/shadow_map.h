#pragma once
// The sun's shadow map: a depth texture seen from the sun, fitted each frame around the part of
// the camera's view nearer than a range, so its texels are spent where the player looks. The
// scene renderer draws the casters into it, then samples it with depth comparison (GLES 3.0 and
// WebGL2 have both: a DEPTH_COMPONENT24 texture with compare mode, linear or nearest filtered).
// Casters never reach the map's outermost ring of texels, which keeps the cleared far depth:
// with edge clamping, a lookup outside the map reads "lit" without a test in the shader.
// The map has two layers: the still casters alone, drawn again only when they or the box
// change, and a copy of it with the moving casters drawn over it each frame they move.
#include <glm/glm.hpp>

#include "platform/render/gl_program.h"

namespace gw {

struct CameraView;

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Makes (or remakes at a new size) both layers' depth textures and framebuffers; false if a
    // framebuffer is incomplete. Filtered: each lookup blends the comparisons of the four nearest
    // texels (soft edges, four times the reads); otherwise one comparison of the nearest texel.
    bool resize(int size, bool filtered);
    int size() const { return size_; }
    bool filtered() const { return filtered_; }
    // The sun's view-projection for this frame: an orthographic box around the view's slice
    // from the eye to `range` metres, reaching `reachUp` metres toward the sun for casters
    // outside the view (a crane's jib), snapped to whole texels so edges do not crawl, its size
    // and depth to coarse steps with room to spare. The last box is kept while it still holds
    // the slice: a still view, and one that moves or turns a little, gives the very same box
    // frame after frame (and the still casters need not be drawn again).
    glm::mat4 fit(const CameraView& view, float aspect, const glm::vec3& sunDirection, float range, float reachUp);
    // A part of the map, in the sun's clip space (-1..1 across): where casters fall.
    struct Area {
        glm::vec2 lo{1e9f}, hi{-1e9f};     // empty
        static Area whole() { return {glm::vec2(-1e9f), glm::vec2(1e9f)}; }
        // Adds where a sphere of `radius` metres about `centre` falls under an orthographic view.
        void add(const glm::mat4& lightViewProj, const glm::vec3& centre, float radius);
        Area joined(const Area& other) const { return {glm::min(lo, other.lo), glm::max(hi, other.hi)}; }
        bool empty() const { return hi.x < lo.x || hi.y < lo.y; }
    };
    // Binds a layer as the target (viewport, a scissor that keeps the border ring clear): the
    // still layer cleared, or the moving layer with the still one copied into it over `copied`
    // (the rest of it is kept as it was). end() gives back the previous framebuffer and
    // viewport, scissor off, and makes the layer the one sampled.
    void begin(bool moving, const Area& copied = Area::whole());
    void end();
    // The layer drawn last: what the scene's lookups read.
    GLuint texture() const { return sampled_; }
    // Of the last fit: metres from the box's near to its far side, and metres per texel.
    float depthRange() const { return depthRange_; }
    float texelMetres() const { return texelMetres_; }

private:
    // The box: its side as a step (1/8 octave) and in metres per texel, the sun it faces, its
    // corners in the sun's view (metres), its depth and its view-projection.
    struct Box {
        int size = 0, step = 0;
        float texel = 0;
        glm::vec3 toSun{0.f}, lo{0.f}, hi{0.f};
        float depthRange = 1;
        glm::mat4 viewProj{1.f};
    };
    static constexpr float kBoxSlack = 1.15f;   // the box's side over the slice's, before rounding up to a step
    void release();
    void setFilter(bool filtered);
    struct Layer { GLuint texture = 0, framebuffer = 0; };
    static constexpr int kStill = 0, kMoving = 1;
    Layer layers_[2];
    int drawing_ = kStill;
    GLuint sampled_ = 0;
    int size_ = 0;
    bool filtered_ = true;
    Box box_;
    float depthRange_ = 1, texelMetres_ = 0;
    GLint previousFramebuffer_ = 0;
    GLint previousViewport_[4] = {0, 0, 0, 0};
};

} // namespace gw
