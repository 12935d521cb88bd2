#pragma once
// Draws the 3D scene from the active camera: the sky gradient of the scene's sky material,
// every enabled MeshRenderer on an active node (primitive mesh, colour x procedural texture
// with the renderer's main texture offset, lit by the sun with sky light, ground bounce, a
// little highlight and ambient occlusion near the ground, shadowed by the sun's shadow map,
// fogged toward the horizon; translucent colours after the opaque ones), and the particles.
// The quality setting ("Quality" in the settings store) chooses the shadows and occlusion.
// Meshes outside the view are skipped (they still cast shadows); the rest go to the GPU as
// instances, one draw per run of neighbours sharing mesh and texture, as do the shadow casters.
// The shadow map is drawn again only when the sun's box or one of its casters changes, and then
// only the layer that changed: the casters that stay put are kept apart from those that move.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/gl_program.h"
#include "platform/render/particle_field.h"
#include "platform/render/render_quality.h"
#include "platform/render/shadow_map.h"

namespace gw {

class Engine;
struct CameraView;
struct DrawItem;
struct SkyLook;

struct SceneStats {
    int drawCalls = 0;
    int triangles = 0;
    int particles = 0;
    int shadowCasters = 0;             // meshes the shadow map holds (drawn this frame or kept from the last)
};

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool init(GlslTarget target, std::string* error);
    // Advances the particles by dt (scaled seconds), clears the bound framebuffer and draws into it.
    void draw(Engine& engine, float aspect, float dt);
    const SceneStats& stats() const { return stats_; }
    // The quality a frame of the engine's scene is drawn at: the stored setting once booted.
    RenderQuality quality(Engine& engine) const;
    // The quality used when the scene's settings store has none (tests, benchmarks).
    void setDefaultQuality(RenderQuality q) { defaultQuality_ = q; }

private:
    // A mesh on the GPU; casterVao draws it instanced from the caster matrices.
    struct GpuMesh { GLuint vao = 0, casterVao = 0, vbo = 0, ibo = 0; GLsizei count = 0; };
    const GpuMesh& mesh(const std::string& name);
    GLuint texture(const std::string& name);
    void buildSkyDome();
    void drawShadowCasters(const std::vector<DrawItem>& items, size_t opaque, const glm::mat4& lightViewProj);
    void drawSky(const CameraView& view, const glm::mat4& viewProj, const SkyLook& sky);
    void drawParticles(const glm::mat4& viewProj, const glm::vec3& right, const glm::vec3& up, const glm::vec3& eye,
                       const glm::vec3& fogColor, float fogDensity);

    // One drawn mesh, as the mesh programs read it per instance.
    struct MeshInstance {
        glm::mat4 model;
        glm::mat3 normalMat;
        glm::vec4 color;
        glm::vec4 uv;                   // texture tiling xy, offset zw
        glm::vec2 surface;              // ambient occlusion, highlight strength
    };
    void pointInstances(size_t first);
    // Mesh programs by [textured][shadows: 0 none, 1 one tap, 2 soft].
    GlProgram meshPrograms_[2][3];
    // The untextured program of a shadow mode was wanted by an earlier frame. The first frame
    // that wants it and the textured one draws its untextured meshes with the textured program
    // and plain white instead: the same picture for one program's compile, not two (a compile
    // on a software renderer takes tens of milliseconds). Later frames use the untextured program,
    // which is cheaper per pixel.
    bool untexturedWanted_[3] = {};
    GlProgram depthProgram_, skyProgram_, particleProgram_;
    ShadowMap shadowMap_;
    RenderQuality defaultQuality_ = kDefaultQuality;
    std::map<std::string, GpuMesh> meshes_;
    std::map<std::string, GLuint> textures_;
    GpuMesh sky_;                       // the sky dome
    GLuint particleVao_ = 0, particleVbo_ = 0;
    // What a layer of the shadow map holds: the sun's box and the casters' model matrices, by
    // runs of one mesh. A frame with the same set draws nothing into the layer.
    struct ShadowCasterSet {
        glm::mat4 lightViewProj{0.f};
        int mapSize = 0;
        std::vector<glm::mat4> matrices;
        std::vector<std::pair<std::string, size_t>> runs;   // mesh, casters of it
        void add(const std::string& mesh, const glm::mat4& model);
        bool operator==(const ShadowCasterSet&) const = default;
    };
    // How long a caster has stayed put, keyed by its renderer's address (an identity only,
    // never followed: a new renderer at an old address just starts as moving).
    struct CasterHistory { glm::mat4 matrix{0.f}; int stillFrames = 0; unsigned seen = 0; bool inStill = false; };
    // The moving layer gets the still one copied into it over `copied` first.
    void drawCasterLayer(const ShadowCasterSet& set, bool moving, const ShadowMap::Area& copied = ShadowMap::Area::whole());
    GLuint casterMatrixVbo_ = 0;        // the shadow casters' model matrices, by mesh
    ShadowCasterSet drawnStill_, drawnMoving_;
    bool movingInStep_ = false;         // the moving layer is the still one with drawnMoving_ over it...
    ShadowMap::Area movingFootprint_;   // ...which fall within this
    std::unordered_map<std::uintptr_t, CasterHistory> casterHistory_;
    unsigned casterFrame_ = 0;          // frames that drew shadows
    GLuint instanceVbo_ = 0;            // this frame's mesh instances, in drawing order
    std::vector<MeshInstance> instances_;
    ParticleField particles_;
    std::vector<float> particleVertices_;
    SceneStats stats_;
};

} // namespace gw
