/*
 * Boots each scene of the content folder in turn, lays its interface out for several screen shapes
 * and reports touchable elements that are cut off, hidden under the ad banner, too small,
 * overlapping or too close together. The walk over scenes, levels and panels brings the engine
 * into one view after another, and each view is measured at every shape. A measurement first
 * applies the layout, then gathers the visible touchable images in tree order, drops those covered
 * by later ones and compares the rest in pairs. The same gathering also serves callers who only
 * want the controls that can be touched now. Every boot rewrites the settings store first, so no
 * view depends on what an earlier one saved.
 */
#include "app/layout_check.h"
#include "app/private_folder.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <cstdlib>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "flow/cut_scene_handler.h"
#include "flow/level_manager.h"
#include "frontend/level_strip.h"
#include "platform/ads/house_ads.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/settings_store.h"
#include "platform/input/panel_layout.h"
#include "platform/input/pointer_input.h"
#include "platform/input/screen_space.h"
#include "platform/ui/panels.h"
#include "platform/ui/ui.h"

namespace fs = std::filesystem;

namespace gw::app {

namespace {

constexpr float kDpi = 405;                 // a 6.5-inch 2400x1080 phone
constexpr float kMinTarget = 140;           // 9 mm on that phone, canvas units
constexpr float kMinGap = 30;               // 2 mm
constexpr float kSlack = 0.5f;              // rounding of authored positions
constexpr double kFrame = 1.0 / 30.0;
constexpr double kInterfaceLimit = 60;
const char* const kBriefingClose = "/MainCanvas/Briefing/Panel/Close";

// A rectangle in canvas units with y pointing up: min is the lower left corner, max the upper
// right.
struct Box {
    Vec2 min{0.f}, max{0.f};
    // Both axes must share more than kSlack, so boxes that merely touch, or overlap by 0.4 from
    // rounding, do not count.
    bool overlaps(const Box& o) const {
        return std::min(max.x, o.max.x) - std::max(min.x, o.min.x) > kSlack &&
               std::min(max.y, o.max.y) - std::max(min.y, o.min.y) > kSlack;
    }
    // The larger of the two axis distances, negative when the boxes overlap on both axes. Boxes 20
    // apart sideways at the same height give 20; boxes 20 apart sideways and 50 apart in height
    // give 50.
    float gap(const Box& o) const {
        float gx = std::max(o.min.x - max.x, min.x - o.max.x), gy = std::max(o.min.y - max.y, min.y - o.max.y);
        return std::max(gx, gy);
    }
    bool inside(const Box& o) const {
        return min.x >= o.min.x - kSlack && min.y >= o.min.y - kSlack && max.x <= o.max.x + kSlack && max.y <= o.max.y + kSlack;
    }
};

// A visible element that takes touches.
struct Element {
    // Borrowed from the scene, so a list of elements is valid only until nodes are destroyed or
    // the engine reboots.
    const Node* node;
    Box box;
    bool target;      // a control the player presses (button, hold button, stick, slider)
    bool panel;       // a shown panel's own background: it covers what was drawn before it
    bool backdrop;    // stretches over the screen: covers, but is not checked itself
    bool scrolls;     // a tile of a scrolling strip: the player scrolls it into view
};

bool isControl(const Node& n) { return n.get<Button>() || n.get<HoldButton>() || n.get<Stick>() || n.get<Slider>(); }

// The control a touch on this element presses, as the pointer finds it.
bool pressesControl(const Node& n) {
    // The node itself is tried before its parents, and the control test comes before the stop, so
    // a control that also has scripts still counts. A scripted node or canvas in between ends the
    // search: an image inside it does not press a control further up.
    for (const Node* p = &n; p; p = p->parent()) {
        if (isControl(*p)) return true;
        if (p->hasScripts() || p->get<Canvas>()) return false;
    }
    return false;
}

bool inStrip(const Node& n) {
    for (const Node* p = n.parent(); p; p = p->parent())
        if (p->get<LevelStrip>()) return true;
    return false;
}

bool within(const Node* inner, const Node* outer) {
    for (const Node* n = inner; n; n = n->parent())
        if (n == outer) return true;
    return false;
}

// Appends parents before children and siblings in order; uncovered() relies on a later entry being
// drawn on top. An inactive or held-back node, or a disabled canvas, drops its whole subtree.
void collect(const Node& node, const UiVisibility& shown, bool inCanvas, std::vector<Element>& out) {
    if (!node.activeInTree() || shown.holdsBack(node)) return;
    if (auto* c = node.get<Canvas>()) {
        if (!c->enabled()) return;
        inCanvas = true;
    }
    auto* rect = node.get<Rect>();
    auto* image = node.get<Image>();
    // Only an enabled image that takes hits and is not practically transparent counts, since a
    // touch passes by anything else.
    if (inCanvas && rect && image && image->enabled() && image->hit && image->alpha() > 0.01f) {
        Vec2 mn = rect->canvasMin();
        out.push_back({&node, {mn, mn + rect->size}, pressesControl(node), node.get<Panel>() != nullptr,
                       !rect->stretch.empty(), inStrip(node)});
    }
    for (auto& child : node.children()) collect(*child, shown, inCanvas, out);
}

// Drops what a panel drawn later covers: the player sees and touches the panel there.
std::vector<Element> uncovered(const std::vector<Element>& all) {
    std::vector<Element> kept;
    for (size_t i = 0; i < all.size(); ++i) {
        bool covered = false;
        // Nodes on the same branch never cover each other, otherwise a panel would lose its own
        // buttons or a child its parent. Any overlap beyond kSlack drops the earlier element
        // entirely, even when part of it still shows.
        for (size_t j = i + 1; j < all.size() && !covered; ++j)
            covered = (all[j].panel || all[j].backdrop) && !within(all[i].node, all[j].node) &&
                      !within(all[j].node, all[i].node) && all[j].box.overlaps(all[i].box);
        if (!covered) kept.push_back(all[i]);
    }
    return kept;
}

const Canvas* firstCanvas(Engine& engine) {
    for (Canvas* c : engine.findAll<Canvas>()) return c;
    return nullptr;
}

void frames(Engine& engine, int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
}

// The cut-scene handler has shown the interface and no cut-scene is playing.
bool interfaceUp(Engine& engine) {
    auto* handler = engine.findScript<CutSceneHandler>();
    // A scene without the handler has nothing to wait for, so its interface counts as up.
    if (!handler) return true;
    // An active child of the handler is a cut-scene still playing.
    for (auto& child : handler->node().children())
        if (child->activeInTree()) return false;
    Node* canvas = handler->MainCanvas.get();
    return !canvas || canvas->activeInTree();
}

// One engine is reused for all scenes and levels: boot() shuts the previous run down, so node and
// script pointers must not be kept across it.
class Checker {
public:
    Checker(const Registry& registry, fs::path contentDir, fs::path dataDir, std::ostream& out)
        : engine_(registry), contentDir_(std::move(contentDir)), dataDir_(std::move(dataDir)), out_(out) {}

    int run();

private:
    bool boot(const std::string& scene, int mode, int level);
    void check(const std::string& view);
    void scene(const std::string& name);
    void panelsOf(const std::string& view);
    void gameplay();
    void level(int mode, int number, bool withPanels);

    Engine engine_;
    fs::path contentDir_, dataDir_;
    std::ostream& out_;
    int findings_ = 0, views_ = 0;
    // Set when any scene fails to start; run() then returns -1 whatever the number of findings,
    // though the remaining scenes are still checked.
    bool broken_ = false;
};

bool Checker::boot(const std::string& scene, int mode, int level) {
    if (engine_.booted()) engine_.shutdown(true);
    {
        // The store is scoped so that it is flushed and destroyed before the engine boots on the
        // same folder.
        SettingsStore store(engine_.log());
        if (!store.open(dataDir_)) return false;
        store.deleteAll();
        store.setInt("agreed", 1);
        store.setInt("First", 1);
        // Each mode has its own pair of keys. Mode 2 level 3 stores 3 under both of its keys; mode
        // 1 level 11 stores 11 as the level but 10 as the unlocked one.
        store.setInt(mode == 2 ? "levelTwo" : "level", level);
        store.setInt(mode == 2 ? "levelUnlockTwo" : "levelUnlock", std::min(level, 10));
        store.flush();
    }
    BootOptions boot;
    boot.contentDir = contentDir_;
    boot.dataDir = dataDir_;
    boot.startScene = scene;
    boot.values["mode"] = mode;
    if (!engine_.boot(boot)) {
        out_ << scene << ": the scene could not start\n";
        for (auto& line : engine_.log().lines())
            if (line.rfind("error: ", 0) == 0) out_ << "  " << line << "\n";
        broken_ = true;
        return false;
    }
    return true;
}

void Checker::check(const std::string& view) {
    ++views_;
    // One view is counted once, however many shapes it is measured at.
    for (const LayoutShape& shape : layoutShapes()) {
        for (auto& f : checkLayoutNow(engine_, layoutScreen(shape), view, shape.name)) {
            out_ << f.view << " @" << f.aspect << ": " << f.path << ": " << f.what << "\n";
            ++findings_;
        }
    }
}

// Each inactive part of a canvas opened on its own: a full screen replaces the screens beside
// it, a dialog opens over them; a screen's inactive sections are opened one by one in turn.
void Checker::panelsOf(const std::string& view) {
    std::vector<Node*> canvases;
    for (Canvas* c : engine_.findAll<Canvas>()) canvases.push_back(&c->node());
    // A canvas child without an image of its own is treated as a full screen, one with an image as
    // a dialog.
    auto isScreen = [](const Node& n) { return !n.get<Image>(); };
    for (Node* canvas : canvases) {
        // The children are copied to a plain list first, because frames run scripts between the
        // steps and could change the list being walked.
        std::vector<Node*> parts;
        for (auto& c : canvas->children()) parts.push_back(c.get());
        for (Node* part : parts) {
            // Parts already active were measured with the view itself, so only hidden ones are
            // opened.
            if (part->activeSelf() || !part->get<Rect>()) continue;
            std::vector<Node*> hidden;
            // Only screens that were active are hidden and remembered, so restoring them does not
            // open any that were closed before. A dialog hides nothing.
            if (isScreen(*part))
                for (Node* other : parts)
                    if (other != part && other->activeSelf() && isScreen(*other)) { other->setActive(false); hidden.push_back(other); }
            part->setActive(true);
            // The frames let the newly activated nodes run before they are measured.
            frames(engine_, 2);
            if (!engine_.find(part->path())) return;   // the scene changed under us
            check(view + " +" + part->path());
            std::vector<Node*> sections;
            for (auto& s : part->children())
                if (!s->activeSelf() && s->get<Rect>() && !s->get<Image>()) sections.push_back(s.get());
            // One section at a time, as a paged panel shows them.
            std::vector<Node*> shownSections;
            // Sections already showing, when they have children, are switched off while a hidden
            // one is open; otherwise two pages would be reported as overlapping.
            for (auto& s : part->children())
                if (s->activeSelf() && s->get<Rect>() && !s->get<Image>() && !s->children().empty()) shownSections.push_back(s.get());
            for (Node* s : sections) {
                for (Node* o : shownSections) o->setActive(false);
                s->setActive(true);
                frames(engine_, 2);
                check(view + " +" + s->path());
                s->setActive(false);
                for (Node* o : shownSections) o->setActive(true);
            }
            part->setActive(false);
            for (Node* other : hidden) other->setActive(true);
            frames(engine_, 1);
        }
    }
}

void Checker::scene(const std::string& name) {
    if (!boot(name, 1, 1)) return;
    frames(engine_, 20);
    check(name);
    panelsOf(name);
}

void Checker::level(int mode, int number, bool withPanels) {
    if (!boot("GamePlay", mode, number)) return;
    std::string view = fmt::format("GamePlay {}:{}", mode, number);
    // The wait is bounded, so a level whose interface never comes up is still measured after
    // kInterfaceLimit seconds instead of hanging the run.
    double began = engine_.unscaledTime();
    while (!interfaceUp(engine_) && engine_.unscaledTime() - began < kInterfaceLimit) frames(engine_, 1);
    frames(engine_, 3);
    check(view + " briefing");
    // The briefing must be closed before the play view is measured. If the button is absent or
    // inactive, play is measured as it stands.
    if (Node* close = engine_.find(kBriefingClose); close && close->activeInTree()) PointerInput(engine_).click(*close);
    frames(engine_, 3);
    check(view + " play");
    if (withPanels) panelsOf(view);
}

void Checker::gameplay() {
    // This first boot only serves to read how many levels each mode has.
    if (!boot("GamePlay", 1, 1)) return;
    auto* manager = engine_.findScript<LevelManager>();
    // The sizes are copied out because each level() call reboots the engine and invalidates
    // manager. Without a manager both are 0 and no level is checked.
    size_t one = manager ? manager->Levels.size() : 0, two = manager ? manager->LevelsTwo.size() : 0;
    // Panels are opened only in the first level of each mode; the other levels get just the
    // briefing and play views.
    for (size_t i = 1; i <= one; ++i) level(1, static_cast<int>(i), i == 1);
    for (size_t i = 1; i <= two; ++i) level(2, static_cast<int>(i), i == 1);
}

int Checker::run() {
    std::ifstream in(contentDir_ / "scenes.json");
    // Parsing without exceptions turns a missing or malformed file into a discarded value, which
    // the next test reports.
    nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    if (list.is_discarded() || !list.contains("scenes") || !list["scenes"].is_array()) {
        out_ << (contentDir_ / "scenes.json").string() << ": cannot read the scene list\n";
        return -1;
    }
    for (auto& s : list["scenes"]) {
        if (!s.is_string()) continue;
        if (s.get<std::string>() == "GamePlay") gameplay();
        else scene(s.get<std::string>());
    }
    if (engine_.booted()) engine_.shutdown(true);
    out_ << fmt::format("layout: {} findings in {} views at {} screen shapes\n", findings_, views_, layoutShapes().size());
    // Zero means no findings, a positive number counts them, and -1 means that something could not
    // be run.
    return broken_ ? -1 : findings_;
}

} // namespace

const std::vector<LayoutShape>& layoutShapes() {
    static const std::vector<LayoutShape> shapes = {
        {"4:3", 1440, 1080, 0}, {"16:9", 1920, 1080, 0}, {"20:9", 2400, 1080, 90}, {"21:9", 2520, 1080, 100}};
    return shapes;
}

// The side inset applies to both left and right, so the 20:9 shape loses 90 on each side. The
// strip for the ad banner is reserved at the top of every shape.
ScreenSpace layoutScreen(const LayoutShape& shape) {
    ScreenSpace screen = ScreenSpace::fit(shape.width, shape.height, kDpi);
    screen.setSafeArea(shape.sideInset, 0, shape.sideInset, 0);
    screen.reserveTopStrip(HouseAds::kBannerStrip);
    return screen;
}

// Canvases are fitted to the screen first, then the panels are placed on the fitted canvases.
void layOut(Engine& engine, const ScreenSpace& screen) {
    fitCanvases(engine, screen);
    PanelLayout(engine).apply(screen);
}

// Works on the layout as it stands, without applying one, and keeps controls wherever they lie.
// The returned node pointers belong to the scene.
std::vector<ControlBox> touchableControls(Engine& engine) {
    UiVisibility shown(engine);
    std::vector<Element> all;
    for (auto& root : engine.scene().roots) collect(*root, shown, false, all);
    std::vector<ControlBox> controls;
    for (const Element& e : uncovered(all))
        if (e.target && !e.backdrop) controls.push_back({e.node, e.box.min, e.box.max});
    return controls;
}

std::vector<LayoutFinding> checkLayoutNow(Engine& engine, const ScreenSpace& screen, const std::string& view,
                                          const std::string& aspect) {
    layOut(engine, screen);
    std::vector<LayoutFinding> found;
    const Canvas* canvas = firstCanvas(engine);
    // Without a canvas there is nothing to measure, so the view gives no findings.
    if (!canvas) return found;
    Vec2 size = screen.canvasSize();
    Insets in = screen.layoutInsets();
    // The reserved strip is added back to the usable height. An element up there then counts as on
    // screen and is reported as under the banner rather than as cut off.
    Box onScreen{{in.left, in.bottom}, {size.x - in.right, size.y - (in.top - screen.topStrip)}};
    CardRect b = HouseAds::bannerRect(size);
    Box banner{b.min, b.min + b.size};

    UiVisibility shown(engine);
    std::vector<Element> all;
    for (auto& root : engine.scene().roots) collect(*root, shown, false, all);
    std::vector<Element> elements = uncovered(all);
    auto say = [&](const Element& e, std::string what) { found.push_back({view, aspect, e.node->path(), std::move(what)}); };
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element& e = elements[i];
        // Backdrops have already done their work in uncovered(); checking them would report
        // everything lying on top of them.
        if (e.backdrop) continue;
        if (!e.box.overlaps(onScreen)) continue;       // wholly off-screen: not seen, not touched
        // A strip tile may stick out at the edge, because scrolling brings it into view.
        if (!e.box.inside(onScreen) && !e.scrolls) say(e, "partly off-screen");
        if (e.box.overlaps(banner)) say(e, "under the ad banner");
        Vec2 extent = e.box.max - e.box.min;
        // The shorter side decides: a 200x120 button is reported against 140, while 139.6 passes
        // thanks to kSlack.
        if (e.target && std::min(extent.x, extent.y) < kMinTarget - kSlack)
            say(e, fmt::format("touch target {:.0f}x{:.0f} is under {:.0f}", extent.x, extent.y, kMinTarget));
        // Starting after i visits each pair once, so a clash is reported on the earlier element
        // only.
        for (size_t j = i + 1; j < elements.size(); ++j) {
            const Element& o = elements[j];
            // A control on its own panel overlaps it by design, so pairs on the same branch are
            // skipped.
            if (o.backdrop || within(e.node, o.node) || within(o.node, e.node)) continue;
            // Overlap is reported for any two elements, but the minimum gap applies only between
            // two controls: 20 apart is reported, 30 is not.
            if (e.box.overlaps(o.box)) say(e, "overlaps " + o.node->path());
            else if (e.target && o.target && e.box.gap(o.box) < kMinGap)
                say(e, fmt::format("is {:.0f} from {} (under {:.0f})", e.box.gap(o.box), o.node->path(), kMinGap));
        }
    }
    return found;
}

int checkLayout(const Registry& registry, const fs::path& contentDir, std::ostream& out) {
    PrivateFolder data("groundwork-layout");   // the settings store of the checked runs
    if (data.path().empty()) {
        out << "cannot make a temporary folder in " << fs::temp_directory_path().string() << "\n";
        return -1;
    }
    // The temporary Checker, and the engine inside it, is destroyed at the end of this statement,
    // while data still holds the folder.
    int result = Checker(registry, contentDir, data.path(), out).run();
    return result;
}

} // namespace gw::app
