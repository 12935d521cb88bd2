// The 3D scene rendered offscreen through SDL's EGL driver (Mesa): the sun's shadow falls where
// it must and nowhere else at every scene scale, the quality setting changes what a frame costs
// and how many pixels the scene is drawn at, and every machine
// template draws without a GL error with the desktop shaders and with the GLSL ES 3.00 ones in
// an ES 3.0 context (the browser and phone build).
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "game/game_registry.h"
#include "platform/camera/camera_view.h"
#include "platform/core/components.h"
#include "platform/core/engine.h"
#include "platform/render/render_quality.h"
#include "platform/render/renderer.h"
#include "support/gl_leak_check.h"
#include "support/test_world.h"


namespace gw {
namespace {

const std::filesystem::path kShadowFixture = std::filesystem::path(GW_TEST_DIR) / "platform" / "render" / "shadow_fixture";
constexpr int kWidth = 640, kHeight = 360;

// An offscreen GL context of either kind, made current, with the renderer on it.
class GlContext {
public:
    bool open(GlslTarget target) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
        bool es = target == GlslTarget::Es300;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
        if (!window_) return fail(SDL_GetError());
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return fail(SDL_GetError());
        if (SDL_GL_MakeCurrent(window_, context_) != 0) return fail(SDL_GetError());
        std::string error;
        renderer = std::make_unique<Renderer>();
        if (!renderer->init(target, &error)) return fail(error);
        return true;
    }
    ~GlContext() {
        renderer.reset();      // its GL objects go while the context is current
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    // One frame of the engine's scene; the GL error after it.
    GLenum draw(Engine& engine) {
        while (glGetError() != GL_NO_ERROR) {}
        ScreenSpace screen = ScreenSpace::fit(kWidth, kHeight, 96);
        renderer->render(engine, screen, Overlay{}, 1.f / 60.f);
        glFinish();
        return glGetError();
    }
    glm::vec3 pixel(const std::vector<std::uint8_t>& px, glm::vec2 at) const {
        int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        const std::uint8_t* p = &px[(static_cast<size_t>(y) * kWidth + x) * 4];
        return glm::vec3(p[0], p[1], p[2]) / 255.f;
    }
    const std::string& why() const { return why_; }
    std::unique_ptr<Renderer> renderer;

private:
    bool fail(const std::string& why) { why_ = why; return false; }
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string why_;
};

class SceneRender : public ::testing::Test {
protected:
    void SetUp() override {
        test::openingGl();
        registerGameTypes(registry);
        data = test::freshDir("scene-render");
    }
    void TearDown() override { std::filesystem::remove_all(data); }
    bool boot(Engine& engine, const std::filesystem::path& content, const std::string& scene, int quality) {
        BootOptions o;
        o.contentDir = content;
        o.dataDir = data;
        o.startScene = scene;
        if (!engine.boot(o)) return false;
        engine.store().setInt(kQualityKey, quality);
        engine.frame(1.0 / 60.0);
        return true;
    }
    // The shadow fixture at medium quality (one nearest shadow tap).
    bool bootMedium(Engine& engine) { return boot(engine, kShadowFixture, "Shadow", static_cast<int>(RenderQuality::Medium)); }
    // Draws frames until every caster has settled into the still shadow layer.
    static void settle(GlContext& gl, Engine& engine) {
        for (int i = 0; i < 40; ++i) ASSERT_EQ(gl.draw(engine), static_cast<GLenum>(GL_NO_ERROR));
    }
    // One frame of the engine, then drawn: the GL error of the draw.
    static GLenum step(GlContext& gl, Engine& engine) {
        engine.frame(1.0 / 60.0);
        return gl.draw(engine);
    }
    // Where a ground point shows on the screen (pixels, top row 0).
    static glm::vec2 onScreen(Engine& engine, glm::vec3 world) {
        CameraView view = activeCameraView(engine);
        glm::vec4 c = projectionMatrix(view, float(kWidth) / kHeight) * viewMatrix(view) * glm::vec4(world, 1.f);
        glm::vec2 ndc = glm::vec2(c) / c.w;
        return {(ndc.x * 0.5f + 0.5f) * kWidth, (0.5f - ndc.y * 0.5f) * kHeight};
    }
    // Whether a ground point of the last drawn frame is clearly darker than the open ground at
    // (-4, 0, 3), far from every caster: it lies in a shadow.
    static bool shaded(const GlContext& gl, Engine& engine, glm::vec3 at) {
        auto px = gl.renderer->readPixels(kWidth, kHeight);
        auto brightnessAt = [&](glm::vec3 p) { glm::vec3 c = gl.pixel(px, onScreen(engine, p)); return (c.x + c.y + c.z) / 3.f; };
        return brightnessAt(at) < brightnessAt({-4, 0, 3}) * 0.8f;
    }
    Registry registry;
    std::filesystem::path data;
};

float brightness(glm::vec3 c) { return (c.x + c.y + c.z) / 3.f; }

TEST_F(SceneRender, TheSunsShadowFallsBesideTheBoxAwayFromTheSunAndNowhereElse) {
    GlContext gl;
    ASSERT_TRUE(gl.open(GlslTarget::Desktop330)) << gl.why();
    Engine engine(registry);
    ASSERT_TRUE(boot(engine, kShadowFixture, "Shadow", static_cast<int>(RenderQuality::High)));
    // The day sun shines from -X and a little from +Z: the 2 m box's shadow lies toward +X, -Z.
    struct Spot { const char* name; glm::vec3 at; bool shaded; };
    const Spot spots[] = {
        {"beside the box, away from the sun", {1.6f, 0, -0.6f}, true},
        {"beyond the box's near corner", {1.8f, 0, -1.6f}, true},
        {"on the sun's side", {-1.6f, 0, 0.6f}, false},
        {"beside it, away from the camera", {1.6f, 0, 1.8f}, false},
        {"far off", {-6, 0, 4}, false},
    };
    // High and medium draw the scene at the window's size, with a larger and a smaller shadow
    // map: the shadow lands on the same window pixels either way.
    for (RenderQuality q : {RenderQuality::High, RenderQuality::Medium}) {
        SCOPED_TRACE(q == RenderQuality::High ? "high" : "medium");
        engine.store().setInt(kQualityKey, static_cast<int>(q));
        ASSERT_EQ(gl.draw(engine), static_cast<GLenum>(GL_NO_ERROR));
        auto px = gl.renderer->readPixels(kWidth, kHeight);
        float lit = brightness(gl.pixel(px, onScreen(engine, {-4, 0, 3})));
        for (const Spot& s : spots) {
            float b = brightness(gl.pixel(px, onScreen(engine, s.at)));
            if (s.shaded) EXPECT_LT(b, lit * 0.8f) << s.name;
            else EXPECT_NEAR(b, lit, lit * 0.06f) << s.name;
        }
    }
    // Low quality draws no shadow at all.
    engine.store().setInt(kQualityKey, static_cast<int>(RenderQuality::Low));
    ASSERT_EQ(gl.draw(engine), static_cast<GLenum>(GL_NO_ERROR));
    auto px = gl.renderer->readPixels(kWidth, kHeight);
    float lit = brightness(gl.pixel(px, onScreen(engine, {-4, 0, 3})));
    EXPECT_NEAR(brightness(gl.pixel(px, onScreen(engine, spots[0].at))), lit, lit * 0.06f);
    engine.shutdown(false);
}

// The shadow map is kept while the view and the casters stay put, and drawn again as soon as
// a caster moves: the shadow then follows the box, with none left where it was.
TEST_F(SceneRender, AStillViewKeepsItsShadowMapAndAMovedCasterTakesItsShadowAlong) {
    GlContext gl;
    ASSERT_TRUE(gl.open(GlslTarget::Desktop330)) << gl.why();
    Engine engine(registry);
    ASSERT_TRUE(bootMedium(engine));
    const glm::vec3 besideBox(1.6f, 0, -0.6f), besideMoved(-1.4f, 0, -0.6f);
    ASSERT_EQ(gl.draw(engine), static_cast<GLenum>(GL_NO_ERROR));
    SceneStats first = gl.renderer->sceneStats();
    ASSERT_EQ(gl.draw(engine), static_cast<GLenum>(GL_NO_ERROR));
    SceneStats kept = gl.renderer->sceneStats();
    EXPECT_EQ(kept.shadowCasters, first.shadowCasters);
    EXPECT_EQ(kept.drawCalls, first.drawCalls - 1) << "the one caster draw is skipped";
    EXPECT_TRUE(shaded(gl, engine, besideBox));
    engine.find("/Box")->setPosition(Vec3(-3, 1, 0));
    ASSERT_EQ(step(gl, engine), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(gl.renderer->sceneStats().drawCalls, first.drawCalls);
    EXPECT_TRUE(shaded(gl, engine, besideMoved));
    EXPECT_FALSE(shaded(gl, engine, besideBox));
    engine.shutdown(false);
}

// The sun's box has room to spare around the view: a camera that moves a little keeps the
// map (and the shadow stays where it falls), one that moves far gets a new box drawn.
TEST_F(SceneRender, AViewThatMovesALittleKeepsItsShadowMap) {
    GlContext gl;
    ASSERT_TRUE(gl.open(GlslTarget::Desktop330)) << gl.why();
    Engine engine(registry);
    ASSERT_TRUE(bootMedium(engine));
    ASSERT_EQ(gl.draw(engine), static_cast<GLenum>(GL_NO_ERROR));
    const int withCasterDraw = gl.renderer->sceneStats().drawCalls;
    Node* camera = engine.find("/Camera");
    const Vec3 start = camera->position();
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        camera->setPosition(start + Vec3(0.3f * float(i), 0, 0.2f * float(i)));
        ASSERT_EQ(step(gl, engine), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(gl.renderer->sceneStats().drawCalls, withCasterDraw - 1);
        EXPECT_TRUE(shaded(gl, engine, {1.6f, 0, -0.6f}));
        EXPECT_FALSE(shaded(gl, engine, {-1.6f, 0, 0.6f}));
    }
    camera->setPosition(start + Vec3(0, 25, -17));     // 30 m back along its view
    ASSERT_EQ(step(gl, engine), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(gl.renderer->sceneStats().drawCalls, withCasterDraw);
    engine.shutdown(false);
}

// A caster that has stayed put is kept in the map while a newcomer is drawn over it: the
// newcomer costs its own draw only, and the settled box's shadow stays.
TEST_F(SceneRender, ASettledCasterIsKeptWhileAMovingOneIsDrawnOverIt) {
    GlContext gl;
    ASSERT_TRUE(gl.open(GlslTarget::Es300)) << gl.why();
    Engine engine(registry);
    ASSERT_TRUE(bootMedium(engine));
    const glm::vec3 besideBox(1.6f, 0, -0.6f);
    ASSERT_NO_FATAL_FAILURE(settle(gl, engine));
    const int settled = gl.renderer->sceneStats().drawCalls;
    Node* post = engine.createNode("Post");
    post->setPosition(Vec3(-2, 1, 2));
    post->setLocalScale(Vec3(0.4f, 1, 0.4f));
    post->add<MeshRenderer>()->mesh = "cylinder";
    ASSERT_EQ(step(gl, engine), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(gl.renderer->sceneStats().shadowCasters, 2);
    EXPECT_EQ(gl.renderer->sceneStats().drawCalls, settled + 2) << "the post's view draw and its caster draw";
    EXPECT_TRUE(shaded(gl, engine, besideBox));
    EXPECT_TRUE(shaded(gl, engine, {-1.4f, 0, 1.7f})) << "the post's own shadow, toward +X, -Z of it";
    engine.shutdown(false);
}

// A body resting on the ground shakes by a fraction of a millimetre from frame to frame: it
// still settles and its shadow is kept, while a real move is drawn again at once.
TEST_F(SceneRender, ACasterShakingByAMillimetreSettlesWhileARealMoveIsDrawn) {
    GlContext gl;
    ASSERT_TRUE(gl.open(GlslTarget::Desktop330)) << gl.why();
    Engine engine(registry);
    ASSERT_TRUE(bootMedium(engine));
    ASSERT_EQ(gl.draw(engine), static_cast<GLenum>(GL_NO_ERROR));
    const int withCasterDraw = gl.renderer->sceneStats().drawCalls;
    Node* box = engine.find("/Box");
    for (int i = 0; i < 40; ++i) {
        box->setPosition(Vec3(i % 2 ? 0.001f : 0.f, 1, 0.0005f * float(i % 3)));
        ASSERT_EQ(step(gl, engine), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_EQ(gl.renderer->sceneStats().drawCalls, withCasterDraw - 1) << "the shaking box's shadow is kept";
    EXPECT_TRUE(shaded(gl, engine, {1.6f, 0, -0.6f}));
    box->setPosition(Vec3(-3, 1, 0));
    ASSERT_EQ(step(gl, engine), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(gl.renderer->sceneStats().drawCalls, withCasterDraw);
    EXPECT_TRUE(shaded(gl, engine, {-1.4f, 0, -0.6f}));
    EXPECT_FALSE(shaded(gl, engine, {1.6f, 0, -0.6f}));
    engine.shutdown(false);
}

// A caster moving frame by frame over a settled one's shadow: its shadow follows it, with none
// left where it was, and the settled shadow stays whole.
TEST_F(SceneRender, AMovingCasterLeavesNoShadowBehind) {
    GlContext gl;
    ASSERT_TRUE(gl.open(GlslTarget::Es300)) << gl.why();
    Engine engine(registry);
    ASSERT_TRUE(bootMedium(engine));
    ASSERT_NO_FATAL_FAILURE(settle(gl, engine));
    Node* post = engine.createNode("Post");
    post->setLocalScale(Vec3(0.4f, 1, 0.4f));
    post->add<MeshRenderer>()->mesh = "cylinder";
    const glm::vec3 shadowOffset(0.6f, 0, -0.3f);     // of a post's shadow from its foot, toward +X, -Z
    // Small steps, then a jump clear of where it was.
    for (float x : {-3.f, -2.5f, -2.f, -1.5f, 3.f}) {
        post->setPosition(Vec3(x, 1, 4));
        ASSERT_EQ(step(gl, engine), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_TRUE(shaded(gl, engine, glm::vec3(3, 0, 4) + shadowOffset)) << "where the post stands now";
    EXPECT_FALSE(shaded(gl, engine, glm::vec3(-3, 0, 4) + shadowOffset)) << "where it stood first";
    EXPECT_FALSE(shaded(gl, engine, glm::vec3(-1.5f, 0, 4) + shadowOffset)) << "where it stood last";
    EXPECT_TRUE(shaded(gl, engine, {1.6f, 0, -0.6f})) << "the settled box's shadow";
    engine.shutdown(false);
}

// Casters that settle while another keeps moving wait in the moving layer: the still layer is
// not drawn again for each of them, only once everything has settled.
TEST_F(SceneRender, CastersSettlingWhileAnotherMovesJoinTheStillLayerTogether) {
    GlContext gl;
    ASSERT_TRUE(gl.open(GlslTarget::Desktop330)) << gl.why();
    Engine engine(registry);
    ASSERT_TRUE(bootMedium(engine));
    ASSERT_NO_FATAL_FAILURE(settle(gl, engine));
    auto add = [&](const char* name, const char* mesh, Vec3 at) {
        Node* n = engine.createNode(name);
        n->setPosition(at);
        n->setLocalScale(Vec3(0.4f, 1, 0.4f));
        n->add<MeshRenderer>()->mesh = mesh;
        return n;
    };
    add("Cone", "cone", Vec3(-2, 0.5f, 2));
    Node* post = add("Post", "cylinder", Vec3(2, 1, 2));
    std::vector<int> draws;
    for (int i = 0; i < 60; ++i) {
        post->setPosition(Vec3(2.f + 0.2f * float(i % 2), 1, 2));
        ASSERT_EQ(step(gl, engine), static_cast<GLenum>(GL_NO_ERROR));
        draws.push_back(gl.renderer->sceneStats().drawCalls);
    }
    for (size_t i = 1; i < draws.size(); ++i) EXPECT_EQ(draws[i], draws[0]) << "frame " << i << " after the cone and the post came";
    ASSERT_NO_FATAL_FAILURE(settle(gl, engine));
    EXPECT_EQ(gl.renderer->sceneStats().drawCalls, draws[0] - 2) << "all settled: no caster draws";
    EXPECT_TRUE(shaded(gl, engine, {1.6f, 0, -0.6f}));
    engine.shutdown(false);
}

TEST_F(SceneRender, TheSceneIsDrawnAtTheQualitysShareOfTheWindowAndTheBoxStaysWhereItIs) {
    GlContext gl;
    ASSERT_TRUE(gl.open(GlslTarget::Es300)) << gl.why();
    Engine engine(registry);
    ASSERT_TRUE(boot(engine, kShadowFixture, "Shadow", static_cast<int>(RenderQuality::High)));
    const glm::vec2 box = onScreen(engine, {0, 2, 0}), ground = onScreen(engine, {-2.5f, 0, 2.5f});
    // High last as well: going back to full size must draw straight to the window again.
    for (int q : {2, 0, 1, 2}) {
        SCOPED_TRACE(q);
        engine.store().setInt(kQualityKey, q);
        ASSERT_EQ(gl.draw(engine), static_cast<GLenum>(GL_NO_ERROR));
        ScenePixels expected = scaledScenePixels(kWidth, kHeight, renderLook(qualityFromSetting(q)).sceneScale);
        EXPECT_EQ(gl.renderer->scenePixels().width, expected.width);
        EXPECT_EQ(gl.renderer->scenePixels().height, expected.height);
        auto px = gl.renderer->readPixels(kWidth, kHeight);
        // The red box's top and the grey ground where they were, not flipped or shrunk to a corner.
        glm::vec3 top = gl.pixel(px, box), floor = gl.pixel(px, ground);
        EXPECT_GT(top.x, top.z + 0.2f);
        EXPECT_NEAR(floor.x, floor.z, 0.12f);
        EXPECT_GT(brightness(floor), 0.3f);
    }
    EXPECT_LT(renderLook(RenderQuality::Low).sceneScale, 1.f);
    EXPECT_EQ(renderLook(RenderQuality::High).sceneScale, 1.f);
    engine.shutdown(false);
}

TEST_F(SceneRender, TheQualitySettingChangesWhatAFrameDraws) {
    GlContext gl;
    ASSERT_TRUE(gl.open(GlslTarget::Desktop330)) << gl.why();
    Engine engine(registry);
    ASSERT_TRUE(boot(engine, kShadowFixture, "Shadow", 0));
    SceneStats by[3];
    for (int q = 0; q < 3; ++q) {
        engine.store().setInt(kQualityKey, q);
        ASSERT_EQ(gl.draw(engine), static_cast<GLenum>(GL_NO_ERROR));
        by[q] = gl.renderer->sceneStats();
    }
    EXPECT_EQ(by[0].shadowCasters, 0);
    EXPECT_GT(by[1].shadowCasters, 0);
    EXPECT_GT(by[1].drawCalls, by[0].drawCalls);
    EXPECT_EQ(renderLook(RenderQuality::Medium).shadowSize * 2, renderLook(RenderQuality::High).shadowSize);
    engine.shutdown(false);
}

// The first frame with textured and untextured meshes draws both with the textured program
// (plain white for the untextured ones); the next uses the untextured program. The pictures match.
TEST_F(SceneRender, TheFirstFramesStandInForTheUntexturedProgramDrawsTheSamePicture) {
    GlContext gl;
    ASSERT_TRUE(gl.open(GlslTarget::Desktop330)) << gl.why();
    Engine engine(registry);
    ASSERT_TRUE(bootMedium(engine));
    engine.find("/Ground")->get<MeshRenderer>()->texture = "checker";
    ASSERT_EQ(gl.draw(engine), static_cast<GLenum>(GL_NO_ERROR));
    auto first = gl.renderer->readPixels(kWidth, kHeight);
    ASSERT_EQ(gl.draw(engine), static_cast<GLenum>(GL_NO_ERROR));
    auto second = gl.renderer->readPixels(kWidth, kHeight);
    ASSERT_EQ(first.size(), second.size());
    int differing = 0;
    for (size_t i = 0; i < first.size(); ++i)
        if (std::abs(int(first[i]) - int(second[i])) > 1) ++differing;
    EXPECT_EQ(differing, 0);
    glm::vec3 box = gl.pixel(second, onScreen(engine, {0, 1, -1}));
    EXPECT_GT(box.x, box.y * 1.5f) << "the box keeps its own red";
    engine.shutdown(false);
}

TEST_F(SceneRender, AMeshOutOfViewIsNotDrawnButStillCastsItsShadow) {
    GlContext gl;
    ASSERT_TRUE(gl.open(GlslTarget::Desktop330)) << gl.why();
    Engine engine(registry);
    ASSERT_TRUE(bootMedium(engine));
    ASSERT_EQ(gl.draw(engine), static_cast<GLenum>(GL_NO_ERROR));
    SceneStats inView = gl.renderer->sceneStats();
    // Behind the camera (it stands at z = -8 looking toward +z), within the shadowed range.
    engine.find("/Box")->setPosition(Vec3(0, 1, -20));
    ASSERT_EQ(step(gl, engine), static_cast<GLenum>(GL_NO_ERROR));
    SceneStats behind = gl.renderer->sceneStats();
    EXPECT_EQ(behind.triangles, inView.triangles - 12);
    EXPECT_EQ(behind.shadowCasters, inView.shadowCasters);
    engine.shutdown(false);
}

TEST_F(SceneRender, APartTurnedUnderAStretchedParentIsDrawnWhereItReachesIntoView) {
    GlContext gl;
    ASSERT_TRUE(gl.open(GlslTarget::Desktop330)) << gl.why();
    Engine engine(registry);
    ASSERT_TRUE(boot(engine, kShadowFixture, "Shadow", static_cast<int>(RenderQuality::Low)));
    ASSERT_EQ(gl.draw(engine), static_cast<GLenum>(GL_NO_ERROR));
    int without = gl.renderer->sceneStats().triangles;
    // The parent stretches x twenty times; the child, turned so its long z runs along that x,
    // is a 200 m beam centred 110 m off to the side whose near end reaches x = -10, in view.
    Node* parent = engine.createNode("Stretch");
    parent->setPosition(Vec3(-110, 0.5f, 0));
    parent->setLocalScale(Vec3(20, 1, 1));
    Node* beam = engine.createNode("Beam", parent);
    beam->setLocalEulerAngles(Vec3(0, 90, 0));
    beam->setLocalScale(Vec3(0.05f, 1, 10));
    beam->add<MeshRenderer>()->mesh = "box";
    ASSERT_EQ(step(gl, engine), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(gl.renderer->sceneStats().triangles, without + 12);
    engine.shutdown(false);
}

// A content folder with the shipped templates and one scene holding every machine in a row.
std::filesystem::path machineYard(const std::filesystem::path& dir) {
    const std::filesystem::path shipped = std::filesystem::path(GW_TEST_DIR) / ".." / "content" / "templates";
    std::filesystem::create_directories(dir);
    std::filesystem::copy(shipped, dir / "templates", std::filesystem::copy_options::recursive);
    const char* machines[] = {"excavator", "tower_crane", "mobile_crane", "mobile_tower_crane", "front_loader", "bulldozer",
                              "pallet_jack", "road_roller", "dump_truck", "low_loader", "concrete_mixer", "concrete_pump",
                              "sleeper_truck", "crane_hook", "grapple_hook"};
    std::string nodes = R"({"name":"Camera","position":[0,25,-70],"rotation":[15,0,0],"components":[{"type":"Camera"}]},)"
                        R"({"name":"Ground","scale":[20,1,20],"components":[{"type":"MeshRenderer","fields":{"mesh":"plane","texture":"snow"}}]})";
    float x = -56;
    for (const char* m : machines) {
        nodes += std::string(R"(,{"name":"M","template":")") + m + R"(","position":[)" + std::to_string(x) + ",0,0]}";
        x += 8;
    }
    test::writeFile(dir / "scenes.json", R"({"scenes":["Yard"]})");
    test::writeFile(dir / "Yard.json", R"({"name":"Yard","sky":"Snow","nodes":[)" + nodes + "]}");
    return dir;
}

TEST_F(SceneRender, EveryMachineTemplateDrawsWithoutAGlErrorWithDesktopAndEsShaders) {
    std::filesystem::path yard = machineYard(data / "content");
    for (GlslTarget target : {GlslTarget::Desktop330, GlslTarget::Es300}) {
        SCOPED_TRACE(target == GlslTarget::Es300 ? "GLSL ES 3.00" : "GLSL 3.30 core");
        GlContext gl;
        ASSERT_TRUE(gl.open(target)) << gl.why();
        for (int quality : {0, 1, 2}) {
            Engine engine(registry);
            ASSERT_TRUE(boot(engine, yard, "Yard", quality));
            EXPECT_EQ(gl.draw(engine), static_cast<GLenum>(GL_NO_ERROR)) << "quality " << quality;
            EXPECT_GT(gl.renderer->sceneStats().triangles, 1000);
            engine.shutdown(false);
        }
    }
}

} // namespace
} // namespace gw
