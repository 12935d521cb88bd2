#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include <glm/gtc/type_ptr.hpp>

#include "platform/camera/camera_view.h"
#include "platform/core/components.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_data.h"
#include "platform/render/mip_chain.h"
#include "platform/render/procedural_textures.h"
#include "platform/render/sky.h"
#include "platform/render/view_frustum.h"

namespace gw {

namespace {

// Lighting and fog are worked out per vertex (the meshes are low-poly with flat faces, and the
// plane is a grid): sky light from above, light bounced off the ground from below, the sun and a
// little of its highlight, and ambient occlusion that darkens parts near the ground. The fragment
// stage reads the texture and, with SHADOWS, the sun's shadow map (PCF over four taps with
// SOFT_SHADOWS): cheap on a software renderer.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
// Per instance: where the mesh is, its colour, texture tiling and offset, and its surface.
layout(location = 3) in mat4 a_model;
layout(location = 7) in mat3 a_normalMat;
layout(location = 10) in vec4 a_color;
layout(location = 11) in vec4 a_uvTransform;
layout(location = 12) in vec2 a_surface;    // ambient occlusion (0 none, up to 1 full darkening at the ground), highlight
uniform mat4 u_viewProj;
uniform mat4 u_lightViewProj;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform vec3 u_skyColor;
uniform vec3 u_groundColor;
uniform vec3 u_eye;
uniform float u_fogDensity;
uniform float u_shadowBias;
// The lit terms come out already faded by the fog; the fragment stage adds the fog colour.
out vec3 v_ambient;     // both times the colour
out vec3 v_sun;
out vec2 v_spec;        // highlight (times the sun colour in the fragment stage), alpha
out vec2 v_uv;
out float v_fog;        // share of the fog colour
out highp vec3 v_shadow;
void main() {
    vec4 world = a_model * vec4(a_pos, 1.0);
    vec3 n = normalize(a_normalMat * a_normal);
    float occlusion = a_surface.x;
    float d = length(world.xyz - u_eye) * u_fogDensity;
    v_fog = clamp(1.0 - exp(-d * d), 0.0, 1.0);
    float clear = 1.0 - v_fog;
    float up = n.y * 0.5 + 0.5;
    vec3 ambient = mix(u_groundColor * 0.8, u_skyColor, up) * 0.48;
    // Sunlight bounced off the ground reaches faces turned down.
    ambient += u_groundColor * u_sunColor * max(-n.y, 0.0) * 0.18;
    float lift = clamp(world.y * 0.8, 0.0, 1.0);
    ambient *= 1.0 - occlusion * (1.0 - lift) * 0.55;
    v_ambient = ambient * a_color.rgb * clear;
    float sun = max(dot(n, u_sunDir), 0.0);
    v_sun = u_sunColor * a_color.rgb * (sun * 0.9 * (1.0 - occlusion * (1.0 - lift) * 0.2) * clear);
    vec3 view = normalize(u_eye - world.xyz);
    float h = max(dot(n, normalize(view + u_sunDir)), 0.0);
    float h2 = h * h, h4 = h2 * h2, h8 = h4 * h4;
    v_spec = vec2(h8 * h8 * a_surface.y * step(0.0, sun) * clear, a_color.a);
    v_uv = a_uv * a_uvTransform.xy + a_uvTransform.zw;
    vec4 light = u_lightViewProj * world;
    v_shadow = light.xyz * 0.5 + 0.5 - vec3(0.0, 0.0, u_shadowBias);
    gl_Position = u_viewProj * world;
}
)";

const char* kMeshFragment = R"(
in vec3 v_ambient;
in vec3 v_sun;
in vec2 v_spec;
in vec2 v_uv;
in float v_fog;
in highp vec3 v_shadow;
uniform sampler2D u_tex;
uniform vec3 u_fogColor;
uniform vec3 u_highlight;    // the sun colour
#if defined(SHADOWS)
uniform highp sampler2DShadow u_shadowMap;
uniform float u_shadowTexel;
// No test for lookups outside the map: its border ring holds the far depth, and edge clamping
// reads it for them (a branch would cost both of its sides on a SIMD software renderer).
float sunVisible() {
#if defined(SOFT_SHADOWS)
    float t = u_shadowTexel * 0.9;
    return 0.25 * (texture(u_shadowMap, v_shadow + vec3(-t, -t, 0.0)) + texture(u_shadowMap, v_shadow + vec3(t, -t, 0.0)) +
                   texture(u_shadowMap, v_shadow + vec3(-t, t, 0.0)) + texture(u_shadowMap, v_shadow + vec3(t, t, 0.0)));
#else
    return texture(u_shadowMap, v_shadow);
#endif
}
#else
float sunVisible() { return 1.0; }
#endif
out vec4 fragColor;
void main() {
    float lit = sunVisible();
#if defined(TEXTURED)
    vec3 color = texture(u_tex, v_uv).rgb * (v_ambient + v_sun * lit);
#else
    vec3 color = v_ambient + v_sun * lit;
#endif
    color += u_highlight * (v_spec.x * lit) + u_fogColor * v_fog;
    fragColor = vec4(color, v_spec.y);
}
)";

// Casters into the shadow map: depth only, all casters of one mesh in one instanced draw.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 3) in mat4 a_model;
uniform mat4 u_lightViewProj;
void main() {
    gl_Position = u_lightViewProj * (a_model * vec4(a_pos, 1.0));
}
)";

const char* kDepthFragment = R"(
void main() {
}
)";

// The sky: a dome of directions around the eye, coloured per vertex (the gradient and the sun's
// glow are smooth), drawn at the far plane: the fragment stage only passes the colour on.
const char* kSkyVertex = R"(
layout(location = 0) in vec3 a_dir;
uniform mat4 u_viewProj;
uniform vec3 u_eye;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
out vec3 v_color;
void main() {
    vec3 dir = normalize(a_dir);
    vec3 color = dir.y > 0.0 ? mix(u_horizon, u_zenith, sqrt(dir.y)) : mix(u_horizon, u_ground, min(1.0, -dir.y * 6.0));
    float s = max(dot(dir, u_sunDir), 0.0);
    float s4 = s * s * s * s;
    v_color = color + u_sunColor * (0.18 * s4 * s4 * s4 + 0.25 * pow(s, 200.0));
    vec4 p = u_viewProj * vec4(u_eye + dir * 100.0, 1.0);
    gl_Position = vec4(p.xy, p.w * 0.99999, p.w);
}
)";

const char* kSkyFragment = R"(
in vec3 v_color;
out vec4 fragColor;
void main() {
    fragColor = vec4(v_color, 1.0);
}
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_corner;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
uniform vec3 u_eye;
uniform vec3 u_fogColor;
uniform float u_fogDensity;
out vec2 v_corner;
out vec4 v_color;
void main() {
    float d = length(a_pos - u_eye) * u_fogDensity;
    float fog = clamp(1.0 - exp(-d * d), 0.0, 1.0);
    v_corner = a_corner;
    v_color = vec4(mix(a_color.rgb, u_fogColor, fog), a_color.a);
    gl_Position = u_viewProj * vec4(a_pos, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec2 v_corner;
in vec4 v_color;
out vec4 fragColor;
void main() {
    float a = v_color.a * clamp((1.0 - dot(v_corner, v_corner)) * 2.5, 0.0, 1.0);
    fragColor = vec4(v_color.rgb, a);
}
)";

// A mesh renderer's texture name draws a texture ("none" and no name draw the colour alone).
bool isTextured(const std::string& name) { return name != "none" && !name.empty(); }

void setVec3(const GlProgram& p, const char* name, const glm::vec3& v) { glUniform3fv(p.uniform(name), 1, glm::value_ptr(v)); }

constexpr float kShadowRange = 70;      // metres of the view that get shadows
constexpr float kShadowReachUp = 60;    // metres toward the sun for casters above the view
constexpr float kSmokeDrift = 0.9f;     // m/s^2 pushing smoke and dust away from the camera
constexpr GLuint kModelAttrib = 3;      // the instance's model matrix: first column; the others follow
constexpr GLuint kInstanceAttribEnd = 13;  // past the instance's last attribute (normal matrix, colour, uv, surface)
constexpr int kSettleFrames = 30;       // drawn frames a shadow caster stays put before it counts as still
constexpr float kStillTexels = 0.25f;   // shadow texels a caster may stray from where it settled and still count as put
constexpr float kBatchBand = 6;         // metres: opaque meshes are drawn band by band from the eye, batched within a band

// No point of a unit primitive (within 1 of its origin along each axis) moves by more than
// `metres` from one model matrix to the other.
bool withinReach(const glm::mat4& a, const glm::mat4& b, float metres) {
    float reach = glm::length(glm::vec3(a[3] - b[3]));
    for (int c = 0; c < 3; ++c) reach += glm::length(glm::vec3(a[c] - b[c]));
    return reach <= metres;
}

} // namespace

struct DrawItem {
    const MeshRenderer* renderer;
    glm::vec4 color;
    std::string texture;
    float distance;    // from the eye to the node, metres
    float radius;      // of a sphere about the node that holds the whole mesh, metres
    bool inView;       // that sphere meets the camera's view
};

namespace {

// A sphere about the node's origin holding its primitive, from the world matrix's axes (so a
// rotated part under a stretched parent is held too): the unit primitives reach half an axis
// along x and z and, the cylinder being 2 high, a whole one along y; the plane is 10 x 10.
float boundingRadius(const MeshRenderer& r) {
    const glm::mat4& m = r.node().localToWorld();
    float x = glm::length(glm::vec3(m[0])), y = glm::length(glm::vec3(m[1])), z = glm::length(glm::vec3(m[2]));
    return r.mesh == "plane" ? 5.f * (x + z) : 0.5f * (x + z) + y;
}

} // namespace

void SceneRenderer::pointInstances(size_t first) {
    // The bound mesh's instance attributes, at the run's first instance in the instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    auto at = [first](size_t offset) { return reinterpret_cast<void*>(first * sizeof(MeshInstance) + offset); };
    const GLsizei stride = sizeof(MeshInstance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kModelAttrib + c, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, model) + c * sizeof(glm::vec4)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(kModelAttrib + 4 + c, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, normalMat) + c * sizeof(glm::vec3)));
    glVertexAttribPointer(kModelAttrib + 7, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, color)));
    glVertexAttribPointer(kModelAttrib + 8, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, uv)));
    glVertexAttribPointer(kModelAttrib + 9, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, surface)));
}

SceneRenderer::~SceneRenderer() {
    for (auto& [n, m] : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
        glDeleteVertexArrays(1, &m.casterVao);
    }
    if (casterMatrixVbo_) glDeleteBuffers(1, &casterMatrixVbo_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    for (auto& [n, t] : textures_) glDeleteTextures(1, &t);
    if (sky_.vao) {
        glDeleteBuffers(1, &sky_.vbo);
        glDeleteBuffers(1, &sky_.ibo);
        glDeleteVertexArrays(1, &sky_.vao);
    }
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
}

bool SceneRenderer::init(GlslTarget target, std::string* error) {
    const char* shadowDefines[3] = {"", "#define SHADOWS\n", "#define SHADOWS\n#define SOFT_SHADOWS\n"};
    for (int textured = 0; textured < 2; ++textured)
        for (int shadows = 0; shadows < 3; ++shadows) {
            std::string defines = std::string(textured ? "#define TEXTURED\n" : "") + shadowDefines[shadows];
            if (!meshPrograms_[textured][shadows].build(target, kMeshVertex, defines + kMeshFragment, error)) return false;
        }
    if (!depthProgram_.build(target, kDepthVertex, kDepthFragment, error)) return false;
    if (!skyProgram_.build(target, kSkyVertex, kSkyFragment, error)) return false;
    if (!particleProgram_.build(target, kParticleVertex, kParticleFragment, error)) return false;
    buildSkyDome();
    glGenBuffers(1, &casterMatrixVbo_);
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

const SceneRenderer::GpuMesh& SceneRenderer::mesh(const std::string& name) {
    auto it = meshes_.find(name);
    if (it != meshes_.end()) return it->second;
    MeshData data = buildPrimitiveMesh(name);
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)), data.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    for (GLuint a = kModelAttrib; a < kInstanceAttribEnd; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // The caster view: positions, and one matrix per instance (pointed at its batch when drawn).
    glGenVertexArrays(1, &m.casterVao);
    glBindVertexArray(m.casterVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(kModelAttrib + c);
        glVertexAttribDivisor(kModelAttrib + c, 1);
    }
    glBindVertexArray(0);
    m.count = static_cast<GLsizei>(data.indices.size());
    return meshes_[name] = m;
}

GLuint SceneRenderer::texture(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    const int size = 128;
    std::vector<std::uint8_t> px = makeTexture(name, size);
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    uploadMipmappedRgba(px, size);
    // Nearest texels from the nearest mip level: half the cost of filtering on a software
    // renderer, and the mip levels keep distant ground from sparkling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return textures_[name] = t;
}

RenderQuality SceneRenderer::quality(Engine& engine) const {
    if (!engine.booted()) return defaultQuality_;
    return qualityFromSetting(engine.store().getInt(kQualityKey, static_cast<int>(defaultQuality_)));
}

void SceneRenderer::draw(Engine& engine, float aspect, float dt) {
    stats_ = SceneStats{};
    CameraView view = activeCameraView(engine);
    glm::mat4 viewProj = projectionMatrix(view, aspect) * viewMatrix(view);
    SkyLook sky = sceneSky(engine);
    // Colour and depth cleared together; the colour is the sky's below the dome.
    glClearColor(sky.ground.x, sky.ground.y, sky.ground.z, 1.f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);


    // What to draw: resolved colour and texture of each renderer; opaque first, then translucent.
    std::vector<DrawItem> items;
    const auto& materials = engine.scene().materials;
    ViewFrustum frustum(viewProj);
    for (MeshRenderer* r : engine.findAll<MeshRenderer>()) {
        if (!r->enabled()) continue;
        glm::vec3 at = r->node().position();
        float radius = boundingRadius(*r);
        DrawItem item{r, r->color, r->texture, glm::distance(at, view.position), radius, frustum.mayContain(at, radius)};
        if (!r->material.name.empty()) {
            auto it = materials.find(r->material.name);
            if (it != materials.end() && it->second.sky.empty()) { item.color = it->second.color; item.texture = it->second.texture; }
        }
        if (item.color.w <= 0.f) continue;
        items.push_back(std::move(item));
    }
    // Opaque ones near to far and ground planes after them (the depth test then skips the
    // fragments they hide), translucent ones far to near.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        bool ta = a.color.w < 1.f, tb = b.color.w < 1.f;
        if (ta != tb) return !ta;
        if (ta) return a.distance > b.distance;
        bool pa = a.renderer->mesh == "plane", pb = b.renderer->mesh == "plane";
        if (pa != pb) return !pa;
        // Near bands first; within a band the meshes that can share a draw side by side.
        int ba = static_cast<int>(a.distance / kBatchBand), bb = static_cast<int>(b.distance / kBatchBand);
        if (ba != bb) return ba < bb;
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.renderer->mesh != b.renderer->mesh) return a.renderer->mesh < b.renderer->mesh;
        return a.distance < b.distance;
    });

    size_t opaque = 0;
    while (opaque < items.size() && items[opaque].color.w >= 1.f) ++opaque;

    RenderLook look = renderLook(quality(engine));
    int shadowMode = 0;
    glm::mat4 lightViewProj(1.f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (look.shadows && shadowMap_.resize(look.shadowSize, look.filteredShadows)) {
        shadowMode = look.softShadows ? 2 : 1;
        lightViewProj = shadowMap_.fit(view, aspect, sky.sunDirection, kShadowRange, kShadowReachUp);
        drawShadowCasters(items, opaque, lightViewProj);
    }

    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    // Only the programs this frame draws with get their uniforms (a program is built on first use).
    bool texturedRuns = false, untexturedRuns = false;
    for (const DrawItem& item : items)
        if (item.inView) (isTextured(item.texture) ? texturedRuns : untexturedRuns) = true;
    const bool standIn = texturedRuns && untexturedRuns && !untexturedWanted_[shadowMode];
    if (untexturedRuns) untexturedWanted_[shadowMode] = true;
    const bool drawsWith[2] = {untexturedRuns && !standIn, texturedRuns || standIn};
    for (int textured = 0; textured < 2; ++textured)
        if (drawsWith[textured]) {
            GlProgram* p = &meshPrograms_[textured][shadowMode];
            p->use();
            glUniformMatrix4fv(p->uniform("u_viewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniformMatrix4fv(p->uniform("u_lightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
            setVec3(*p, "u_sunDir", sky.sunDirection);
            setVec3(*p, "u_sunColor", sky.sunColor);
            setVec3(*p, "u_highlight", sky.sunColor);
            setVec3(*p, "u_skyColor", sky.zenith * 0.5f + sky.horizon * 0.5f);
            setVec3(*p, "u_groundColor", sky.ground);
            setVec3(*p, "u_fogColor", sky.horizon);
            setVec3(*p, "u_eye", view.position);
            glUniform1f(p->uniform("u_fogDensity"), sky.fogDensity);
            // A few centimetres (and a texel's width for slopes) toward the sun, in depth units.
            glUniform1f(p->uniform("u_shadowBias"), (0.05f + 1.5f * shadowMap_.texelMetres()) / std::max(1.f, shadowMap_.depthRange()));
            glUniform1f(p->uniform("u_shadowTexel"), shadowMap_.size() ? 1.f / float(shadowMap_.size()) : 0.f);
            glUniform1i(p->uniform("u_tex"), 0);
            glUniform1i(p->uniform("u_shadowMap"), 1);
        }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMode ? shadowMap_.texture() : 0);
    glActiveTexture(GL_TEXTURE0);
    std::string boundTexture;
    const GlProgram* current = nullptr;
    bool blending = false;
    // Every mesh in view as one instance; a run of neighbours with the same mesh, texture and
    // blending is one draw (instances are drawn in order, so the translucent ones still go far to near).
    instances_.clear();
    std::vector<size_t> drawn;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (!item.inView) continue;
        const Node& n = item.renderer->node();
        MeshInstance inst;
        inst.model = n.localToWorld();
        inst.normalMat = glm::transpose(glm::inverse(glm::mat3(inst.model)));
        inst.color = item.color;
        bool ground = item.renderer->mesh == "plane";
        glm::vec2 tiling(1.f);
        if (ground && item.texture != "none") {
            glm::vec3 sc = n.lossyScale();
            tiling = glm::max(glm::vec2(1.f), glm::vec2(std::abs(sc.x), std::abs(sc.z)) * 2.5f);
        }
        inst.uv = glm::vec4(tiling, item.renderer->textureOffset.x, item.renderer->textureOffset.y);
        inst.surface = ground ? glm::vec2(0.f) : glm::vec2(look.occlusion, 0.3f);
        instances_.push_back(inst);
        drawn.push_back(i);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)), instances_.data(), GL_STREAM_DRAW);
    bool skyDrawn = false;
    for (size_t first = 0; first < drawn.size();) {
        const DrawItem& item = items[drawn[first]];
        bool translucent = drawn[first] >= opaque;
        if (translucent && !skyDrawn) { drawSky(view, viewProj, sky); skyDrawn = true; current = nullptr; }
        size_t end = first + 1;
        while (end < drawn.size() && (drawn[end] >= opaque) == translucent && items[drawn[end]].texture == item.texture &&
               items[drawn[end]].renderer->mesh == item.renderer->mesh)
            ++end;
        bool textured = isTextured(item.texture);
        const GlProgram* program = &meshPrograms_[textured || standIn ? 1 : 0][shadowMode];
        if (program != current) { program->use(); current = program; }
        std::string textureName = textured ? item.texture : "none";    // "none" makes plain white
        if ((textured || standIn) && textureName != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, texture(textureName));
            boundTexture = textureName;
        }
        if (translucent && !blending) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        const GpuMesh& m = mesh(item.renderer->mesh);
        glBindVertexArray(m.vao);
        pointInstances(first);
        auto count = static_cast<GLsizei>(end - first);
        glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr, count);
        ++stats_.drawCalls;
        stats_.triangles += m.count / 3 * count;
        first = end;
    }
    if (!skyDrawn) drawSky(view, viewProj, sky);
    glDisable(GL_CULL_FACE);

    glm::vec3 away = view.rotation * glm::vec3(0, 0, 1);
    away.y = 0;
    away = glm::length(away) > 1e-3f ? glm::normalize(away) * kSmokeDrift : glm::vec3(0.f);
    particles_.update(engine, dt, away);
    glm::vec3 right = view.rotation * glm::vec3(1, 0, 0), up = view.rotation * glm::vec3(0, 1, 0);
    drawParticles(viewProj, right, up, view.position, sky.horizon, sky.fogDensity);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void SceneRenderer::drawShadowCasters(const std::vector<DrawItem>& items, size_t opaque, const glm::mat4& lightViewProj) {
    // Every opaque mesh but the ground planes (nothing stands below them) that is within the
    // shadowed part of the view and inside the sun's box.
    ViewFrustum sunBox(lightViewProj);
    std::vector<const DrawItem*> casters;
    for (size_t i = 0; i < opaque; ++i) {
        const DrawItem& item = items[i];
        if (item.renderer->mesh == "plane" || item.distance - item.radius > kShadowRange) continue;
        if (!sunBox.mayContain(item.renderer->node().position(), item.radius)) continue;
        casters.push_back(&item);
    }
    // By mesh, then by renderer: the same casters come in the same order every frame.
    std::sort(casters.begin(), casters.end(), [](const DrawItem* a, const DrawItem* b) {
        if (a->renderer->mesh != b->renderer->mesh) return a->renderer->mesh < b->renderer->mesh;
        return std::less<const MeshRenderer*>()(a->renderer, b->renderer);
    });
    stats_.shadowCasters = static_cast<int>(casters.size());

    // Still casters (unmoved for a while) and moving ones, each layer drawn only when its set
    // changes; the moving layer is a copy of the still one with the moving casters over it.
    // While the box itself moves all casters share the still layer.
    // A caster counts as put while it stays within a fraction of a texel of where it settled
    // (a body resting on the ground shakes by far less than that each frame); a settled one is
    // drawn where it settled, so its layer stays the same.
    ++casterFrame_;
    ShadowCasterSet still, moving, all;
    still.lightViewProj = moving.lightViewProj = all.lightViewProj = lightViewProj;
    still.mapSize = moving.mapSize = all.mapSize = shadowMap_.size();
    const float tolerance = kStillTexels * shadowMap_.texelMetres();
    std::vector<CasterHistory*> histories;
    histories.reserve(casters.size());
    size_t keptInStill = 0, unsettled = 0, waiting = 0;
    for (const DrawItem* c : casters) {
        const glm::mat4& m = c->renderer->node().localToWorld();
        CasterHistory& h = casterHistory_[reinterpret_cast<std::uintptr_t>(c->renderer)];
        if (h.seen && withinReach(h.matrix, m, tolerance)) {
            ++h.stillFrames;
        } else {
            h.stillFrames = 0;
            h.matrix = m;
        }
        h.seen = casterFrame_;
        if (h.stillFrames < kSettleFrames) h.inStill = false, ++unsettled;
        else if (h.inStill) ++keptInStill;
        else ++waiting;
        histories.push_back(&h);
    }
    // Newly settled casters join the still layer when it is drawn again anyway (one of its casters
    // moved or left, or the box changed), when nothing else moves, or when they outnumber the
    // moving ones; until then they ride in the moving layer, so casters settling one after
    // another do not each cost the whole still layer.
    bool newBox = lightViewProj != drawnStill_.lightViewProj || shadowMap_.size() != drawnStill_.mapSize;
    bool promote = newBox || keptInStill != drawnStill_.matrices.size() || unsettled == 0 || waiting > unsettled;
    for (size_t i = 0; i < casters.size(); ++i) {
        CasterHistory& h = *histories[i];
        const glm::mat4& m = casters[i]->renderer->node().localToWorld();
        bool settled = h.stillFrames >= kSettleFrames;
        if (settled && promote) h.inStill = true;
        (h.inStill ? still : moving).add(casters[i]->renderer->mesh, settled ? h.matrix : m);
        all.add(casters[i]->renderer->mesh, settled ? h.matrix : m);
    }
    std::erase_if(casterHistory_, [this](const auto& entry) { return entry.second.seen != casterFrame_; });
    // The still layer alone holds just these casters: nothing to draw.
    if (drawnMoving_.matrices.empty() && all == drawnStill_) return;
    if (all.lightViewProj != drawnStill_.lightViewProj || all.mapSize != drawnStill_.mapSize) {
        // A new box: nothing can be kept, so every caster goes into one layer without a copy.
        drawCasterLayer(all, false);
        drawnStill_ = std::move(all);
        drawnMoving_ = ShadowCasterSet{};
        movingInStep_ = false;
        return;
    }
    if (still != drawnStill_) {
        drawCasterLayer(still, false);
        drawnStill_ = std::move(still);
        movingInStep_ = false;
    }
    // Where the moving casters fall in the map; while the moving layer is in step with the
    // still one, only where they fall now or fell last time is copied from it again.
    ShadowMap::Area footprint;
    for (size_t i = 0; i < casters.size(); ++i)
        if (!histories[i]->inStill) footprint.add(lightViewProj, casters[i]->renderer->node().position(), casters[i]->radius);
    if (moving.matrices.empty()) {
        // Nothing moves: the still layer is the map (it was sampled already if it was kept).
        if (movingInStep_ && !drawnMoving_.matrices.empty()) drawCasterLayer(moving, true, movingFootprint_);
    } else if (!movingInStep_) {
        drawCasterLayer(moving, true, ShadowMap::Area::whole());
    } else if (moving != drawnMoving_) {
        drawCasterLayer(moving, true, footprint.joined(movingFootprint_));
    }
    movingFootprint_ = footprint;
    movingInStep_ = true;
    drawnMoving_ = std::move(moving);
}

void SceneRenderer::ShadowCasterSet::add(const std::string& mesh, const glm::mat4& model) {
    matrices.push_back(model);
    if (runs.empty() || runs.back().first != mesh) runs.emplace_back(mesh, 0);
    ++runs.back().second;
}

void SceneRenderer::drawCasterLayer(const ShadowCasterSet& set, bool moving, const ShadowMap::Area& copied) {
    // Both faces, pushed back a little so lit faces do not shadow themselves; one matrix upload
    // for the set, one instanced draw per mesh.
    shadowMap_.begin(moving, copied);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(3.f, 4.f);
    depthProgram_.use();
    glUniformMatrix4fv(depthProgram_.uniform("u_lightViewProj"), 1, GL_FALSE, glm::value_ptr(set.lightViewProj));
    glBindBuffer(GL_ARRAY_BUFFER, casterMatrixVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(set.matrices.size() * sizeof(glm::mat4)), set.matrices.data(), GL_STREAM_DRAW);
    size_t first = 0;
    for (const auto& [name, count] : set.runs) {
        const GpuMesh& m = mesh(name);
        glBindVertexArray(m.casterVao);
        glBindBuffer(GL_ARRAY_BUFFER, casterMatrixVbo_);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(kModelAttrib + c, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  reinterpret_cast<void*>(first * sizeof(glm::mat4) + c * sizeof(glm::vec4)));
        glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(count));
        ++stats_.drawCalls;
        first += count;
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowMap_.end();
}

void SceneRenderer::buildSkyDome() {
    // Rings of directions from 10 degrees below the horizon to straight up, closer together near
    // the horizon where the colours change fastest. The gradient reaches the ground colour a
    // little above the lowest ring, so the frame's clear (that colour) carries on below it
    // without a seam, and the pixels the ground covers further down are not rasterised twice.
    const int rings = 24, segments = 32, lowest = 8;
    std::vector<float> dirs;
    for (int r = lowest; r <= rings; ++r) {
        float t = float(r) / rings * 2.f - 1.f;                 // -1..1
        float lat = 1.5707963f * t * std::abs(t);               // denser near 0
        for (int k = 0; k <= segments; ++k) {
            float lon = 6.2831853f * float(k) / segments;
            dirs.insert(dirs.end(), {std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)});
        }
    }
    std::vector<std::uint16_t> idx;
    for (int r = 0; r < rings - lowest; ++r)
        for (int k = 0; k < segments; ++k) {
            auto a = static_cast<std::uint16_t>(r * (segments + 1) + k), b = static_cast<std::uint16_t>(a + segments + 1);
            idx.insert(idx.end(), {a, b, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 1), b,
                                   static_cast<std::uint16_t>(b + 1)});
        }
    GpuMesh& dome = sky_;
    glGenVertexArrays(1, &dome.vao);
    glGenBuffers(1, &dome.vbo);
    glGenBuffers(1, &dome.ibo);
    glBindVertexArray(dome.vao);
    glBindBuffer(GL_ARRAY_BUFFER, dome.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(float)), dirs.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dome.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint16_t)), idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), reinterpret_cast<void*>(0));
    glBindVertexArray(0);
    dome.count = static_cast<GLsizei>(idx.size());
}

void SceneRenderer::drawSky(const CameraView& view, const glm::mat4& viewProj, const SkyLook& sky) {
    // The sky after the opaque meshes, at the far plane: only the pixels they left get shaded.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    skyProgram_.use();
    glUniformMatrix4fv(skyProgram_.uniform("u_viewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    setVec3(skyProgram_, "u_eye", view.position);
    setVec3(skyProgram_, "u_zenith", sky.zenith);
    setVec3(skyProgram_, "u_horizon", sky.horizon);
    setVec3(skyProgram_, "u_ground", sky.ground);
    setVec3(skyProgram_, "u_sunDir", sky.sunDirection);
    setVec3(skyProgram_, "u_sunColor", sky.sunColor);
    glBindVertexArray(sky_.vao);
    glDrawElements(GL_TRIANGLES, sky_.count, GL_UNSIGNED_SHORT, nullptr);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::drawParticles(const glm::mat4& viewProj, const glm::vec3& right, const glm::vec3& up, const glm::vec3& eye,
                                  const glm::vec3& fogColor, float fogDensity) {
    particleVertices_.clear();
    particles_.buildQuads(right, up, eye, particleVertices_);
    stats_.particles = static_cast<int>(particles_.count());
    if (particleVertices_.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    particleProgram_.use();
    glUniformMatrix4fv(particleProgram_.uniform("u_viewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    setVec3(particleProgram_, "u_eye", eye);
    setVec3(particleProgram_, "u_fogColor", fogColor);
    glUniform1f(particleProgram_.uniform("u_fogDensity"), fogDensity);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertices_.size() * sizeof(float)), particleVertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleVertices_.size() / 9));
    ++stats_.drawCalls;
}

} // namespace gw
