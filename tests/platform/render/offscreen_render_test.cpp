// Whole frames rendered offscreen by `groundwork play --frames N --screenshot FILE` from the
// fixture scenes in tests/platform/render/fixture, checked against facts that hold on any GL driver:
// panels are where their Rects say, the 3D view is not flat, text puts its pixels in its box.
// Needs SDL's offscreen video driver (EGL + Mesa); no X display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/game_registry.h"
#include "platform/core/engine.h"
#include "platform/input/screen_space.h"
#include "platform/ui/ui.h"
#include "platform/window/play_session.h"
#include "stb_image.h"
#include "support/gl_leak_check.h"
#include "support/test_world.h"


namespace gw {
namespace {

const std::filesystem::path kFixture = std::filesystem::path(GW_TEST_DIR) / "platform" / "render" / "fixture";
constexpr int kWidth = 1280, kHeight = 720;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    glm::vec3 at(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return glm::vec3(p[0], p[1], p[2]) / 255.f;
    }
};

// Canvas rectangles of a scene as the window lays them out on a kWidth x kHeight screen.
class Layout {
public:
    explicit Layout(const std::string& scene) : engine_(registry()) {
        BootOptions o;
        o.contentDir = kFixture;
        o.dataDir = data_ = test::freshDir("layout");
        o.startScene = scene;
        EXPECT_TRUE(engine_.boot(o));
        engine_.frame(1.0 / 60.0);
        screen_ = ScreenSpace::fit(kWidth, kHeight, 96);
        fitCanvases(engine_, screen_);
    }
    ~Layout() { engine_.shutdown(false); std::filesystem::remove_all(data_); }
    // Pixel box (x0, y0 top-left; x1, y1 exclusive) of a node's Rect, shrunk by `inset` pixels.
    std::array<int, 4> box(const std::string& path, int inset = 0) const {
        Rect* r = engine_.find(path)->get<Rect>();
        glm::vec2 mn = r->canvasMin() * screen_.scale, mx = (r->canvasMin() + r->size) * screen_.scale;
        return {static_cast<int>(mn.x) + inset, kHeight - static_cast<int>(mx.y) + inset,
                static_cast<int>(mx.x) - inset, kHeight - static_cast<int>(mn.y) - inset};
    }

private:
    static const Registry& registry() {
        static Registry r = [] { Registry x; registerGameTypes(x); return x; }();
        return r;
    }
    Engine engine_;
    std::filesystem::path data_;
    ScreenSpace screen_;
};

class RenderOffscreen : public ::testing::Test {
protected:
    void SetUp() override {
        test::openingGl();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        dir = test::freshDir("render");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    Picture render(const std::string& scene, int frames) {
        PlayOptions o;
        o.boot.contentDir = kFixture;
        o.boot.dataDir = dir / "data";
        o.boot.startScene = scene;
        o.frames = frames;
        o.screenshot = dir / (scene + ".png");
        o.width = kWidth;
        o.height = kHeight;
        Registry registry;
        registerGameTypes(registry);
        EXPECT_EQ(runPlaySession(registry, o), 0);
        Picture p;
        int channels = 0;
        unsigned char* px = stbi_load(o.screenshot.string().c_str(), &p.width, &p.height, &channels, 3);
        if (!px) { ADD_FAILURE() << "no screenshot"; return p; }
        p.rgb.assign(px, px + static_cast<size_t>(p.width) * p.height * 3);
        stbi_image_free(px);
        return p;
    }

    // Share of the box's pixels within `tolerance` (per channel) of a colour.
    static float share(const Picture& p, std::array<int, 4> b, glm::vec3 colour, float tolerance) {
        int hits = 0, all = 0;
        for (int y = b[1]; y < b[3]; ++y)
            for (int x = b[0]; x < b[2]; ++x, ++all) {
                glm::vec3 d = glm::abs(p.at(x, y) - colour);
                if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance) ++hits;
            }
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.f;
    }

    std::filesystem::path dir;
};

TEST_F(RenderOffscreen, MenuFrameShowsTheTitlePanelWhereItsRectIsWithItsText) {
    Picture p = render("Menu", 5);
    ASSERT_EQ(p.width, kWidth);
    ASSERT_EQ(p.height, kHeight);
    Layout layout("Menu");
    const glm::vec3 yellow(1.f, 0.76f, 0.1f), ink(0.13f, 0.14f, 0.17f);
    // The panel's band left of the title text is its colour; above the panel it is sky.
    auto panel = layout.box("/Canvas/Title", 12);
    std::array<int, 4> leftBand{panel[0], panel[1], panel[0] + 60, panel[3]};
    EXPECT_GT(share(p, leftBand, yellow, 0.08f), 0.95f);
    std::array<int, 4> above{panel[0], 0, panel[2], std::max(1, panel[1] - 20)};
    EXPECT_LT(share(p, above, yellow, 0.08f), 0.02f);
    // The title's letters: dark ink inside the label box, some but not all of it.
    float letters = share(p, layout.box("/Canvas/Title/Label"), ink, 0.1f);
    EXPECT_GT(letters, 0.05f);
    EXPECT_LT(letters, 0.6f);
    // The round Exit button in the bottom-left corner: red at its centre, not at its corner.
    auto exit = layout.box("/Canvas/Exit");
    int cx = (exit[0] + exit[2]) / 2, cy = (exit[1] + exit[3]) / 2;
    EXPECT_GT(share(p, {cx - 5, cy - 5, cx + 5, cy + 5}, {0.9f, 0.25f, 0.2f}, 0.06f), 0.95f);
    EXPECT_LT(share(p, {exit[0], exit[1], exit[0] + 6, exit[1] + 6}, {0.9f, 0.25f, 0.2f}, 0.06f), 0.1f);
}

// Each machine picture is drawn (some ink in its box, not all of it) and each looks unlike the others.
TEST_F(RenderOffscreen, MachinePicturesAreDrawnAndEachIsItsOwn) {
    Picture p = render("Icons", 3);
    ASSERT_EQ(p.width, kWidth);
    Layout layout("Icons");
    const glm::vec3 ink(0.12f, 0.12f, 0.15f);
    const char* names[] = {"machine", "excavator", "crane", "loader", "dozer", "pallet-jack", "roller", "mixer"};
    std::vector<std::vector<bool>> masks;
    for (const char* name : names) {
        auto b = layout.box(std::string("/Canvas/") + name + "/Icon");
        float drawn = share(p, b, ink, 0.12f);
        EXPECT_GT(drawn, 0.1f) << name;
        EXPECT_LT(drawn, 0.75f) << name;
        std::vector<bool> mask;
        for (int y = b[1]; y < b[3]; y += 4)
            for (int x = b[0]; x < b[2]; x += 4) mask.push_back(glm::length(p.at(x, y) - ink) < 0.2f);
        masks.push_back(mask);
    }
    for (size_t i = 0; i < masks.size(); ++i)
        for (size_t j = i + 1; j < masks.size(); ++j) {
            size_t n = std::min(masks[i].size(), masks[j].size()), differ = 0;
            for (size_t k = 0; k < n; ++k) differ += masks[i][k] != masks[j][k];
            EXPECT_GT(static_cast<float>(differ) / static_cast<float>(n), 0.08f) << names[i] << " vs " << names[j];
        }
}

TEST_F(RenderOffscreen, GameplayFrameHasVaried3DContentABarAndBriefingText) {
    Picture p = render("Work", 30);
    ASSERT_EQ(p.width, kWidth);
    Layout layout("Work");
    // The 3D view between the bar and the briefing: many colours, not a flat fill.
    std::set<int> colours;
    double sum = 0, sumSq = 0;
    int n = 0;
    for (int y = 120; y < 460; y += 3)
        for (int x = 300; x < 980; x += 3) {
            glm::vec3 c = p.at(x, y);
            colours.insert(static_cast<int>(c.x * 15) * 256 + static_cast<int>(c.y * 15) * 16 + static_cast<int>(c.z * 15));
            double l = 0.3 * c.x + 0.59 * c.y + 0.11 * c.z;
            sum += l;
            sumSq += l * l;
            ++n;
        }
    double mean = sum / n, deviation = std::sqrt(std::max(0.0, sumSq / n - mean * mean));
    EXPECT_GT(colours.size(), 40u);
    EXPECT_GT(deviation, 0.08);
    // Above the horizon, beside the bar: the day sky, bright and blue.
    for (int x : {40, 1240}) {
        glm::vec3 sky = p.at(x, 100);
        EXPECT_GT(sky.z, sky.x) << x;
        EXPECT_GT(sky.z, 0.6f) << x;
    }
    // The progress bar's fill (0.6): green on the left part of the fill box, not on the right.
    auto fill = layout.box("/Canvas/Bar/Fill", 4);
    int w = fill[2] - fill[0];
    const glm::vec3 green(0.3f, 0.85f, 0.35f);
    EXPECT_GT(share(p, {fill[0] + 10, fill[1], fill[0] + w / 2, fill[3]}, green, 0.08f), 0.9f);
    EXPECT_LT(share(p, {fill[0] + w * 7 / 10, fill[1], fill[2], fill[3]}, green, 0.08f), 0.05f);
    // Briefing text: white and yellow letter pixels inside the text box, on the dark panel.
    auto text = layout.box("/Canvas/Briefing/Text");
    float white = share(p, text, {1, 1, 1}, 0.12f), gold = share(p, text, {1.f, 0.76f, 0.1f}, 0.12f);
    EXPECT_GT(white, 0.01f);
    EXPECT_GT(gold, 0.01f);
    EXPECT_LT(white + gold, 0.5f);
    auto panel = layout.box("/Canvas/Briefing", 6);
    EXPECT_LT(share(p, {panel[0], panel[1], panel[0] + 20, panel[3]}, {1, 1, 1}, 0.12f), 0.01f);
}

TEST_F(RenderOffscreen, NoDisplayOrNoGl33EndsWithOneLineAndLeavesTheSettingsAlone) {
    PlayOptions o;
    o.boot.contentDir = kFixture;
    o.boot.dataDir = dir / "data";
    Registry registry;
    registerGameTypes(registry);
    // No display and no offscreen request: a real window cannot open.
    unsetenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    EXPECT_EQ(runPlaySession(registry, o), 1);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no display found"), std::string::npos) << said;
    EXPECT_NE(said.find("xvfb-run"), std::string::npos);
    // A driver that offers less than GL 3.3.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
    o.frames = 2;
    testing::internal::CaptureStderr();
    EXPECT_EQ(runPlaySession(registry, o), 1);
    said = testing::internal::GetCapturedStderr();
    unsetenv("MESA_GL_VERSION_OVERRIDE");
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_NE(said.find("no OpenGL 3.3 core context"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));
}

} // namespace
} // namespace gw
