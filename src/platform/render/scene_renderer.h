#pragma once
// Draws the 3D scene from the active camera: the sky gradient of the scene's sky material,
// every enabled MeshRenderer on an active node (primitive mesh, colour x procedural texture
// with the renderer's main texture offset, lit by the sun with a soft sky/ground ambient,
// fogged toward the horizon; translucent colours after the opaque ones), and the particles.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/gl_program.h"
#include "platform/render/particle_field.h"

namespace gw {

class Engine;
struct CameraView;
struct SkyLook;

struct SceneStats {
    int drawCalls = 0;
    int triangles = 0;
    int particles = 0;
};

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool init(GlslTarget target, std::string* error);
    // Advances the particles by dt (scaled seconds) and draws into the bound framebuffer.
    void draw(Engine& engine, float aspect, float dt);
    const SceneStats& stats() const { return stats_; }

private:
    struct GpuMesh { GLuint vao = 0, vbo = 0, ibo = 0; GLsizei count = 0; };
    const GpuMesh& mesh(const std::string& name);
    GLuint texture(const std::string& name);
    void buildSkyDome();
    void drawSky(const CameraView& view, const glm::mat4& viewProj, const SkyLook& sky);
    void drawParticles(const glm::mat4& viewProj, const glm::vec3& right, const glm::vec3& up, const glm::vec3& eye,
                       const glm::vec3& fogColor, float fogDensity);

    GlProgram meshProgram_, texturedProgram_, skyProgram_, particleProgram_;   // mesh: untextured
    std::map<std::string, GpuMesh> meshes_;
    std::map<std::string, GLuint> textures_;
    GpuMesh sky_;                       // the sky dome
    GLuint particleVao_ = 0, particleVbo_ = 0;
    ParticleField particles_;
    std::vector<float> particleVertices_;
    SceneStats stats_;
};

} // namespace gw
