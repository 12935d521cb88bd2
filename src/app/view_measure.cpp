/*
 * Judges each play frame by projecting world points through the active camera, and keeps running
 * counts. sample() goes from the camera to the machine it follows, then to that machine's work
 * node and nearest goal. The in-view test needs only the projection. The covered test also lays
 * the real UI out at each trial shape, so UiState must record the UI before the first layout and
 * put it back after the last.
 */
#include "app/view_measure.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/layout_check.h"
#include "flow/level_manager.h"
#include "platform/camera/camera_rig.h"
#include "platform/core/components.h"
#include "platform/core/engine.h"
#include "platform/input/screen_space.h"
#include "platform/physics/physics_components.h"
#include "platform/ui/ui.h"
#include "scene/generic_parking.h"

namespace gw::app {

namespace {
// The phone shapes the controls are laid out at: a 16:9 screen and the 2400x1080 phone.
const char* const kShapes[] = {"16:9", "20:9"};

// The active camera's node: the one the renderer draws from.
const Node* activeCamera(const Engine& engine) {
    // The first enabled camera in findAll's order wins, so the result depends on that order when
    // several are enabled.
    for (Camera* camera : engine.findAll<Camera>())
        if (camera->enabled()) return &camera->node();
    return nullptr;
}

// An enabled CameraRig decides alone: if its anchor is empty the result is null, and the
// FreeLookRig is not consulted. A disabled rig is passed over.
const Node* followed(const Node& camera) {
    if (auto* rig = camera.get<CameraRig>(); rig && rig->enabled()) return rig->anchor.get();
    if (auto* rig = camera.get<FreeLookRig>(); rig && rig->enabled()) return rig->target.get();
    return nullptr;
}

// The walk starts at `inner` itself, so a node counts as within itself.
bool within(const Node* inner, const Node* outer) {
    for (const Node* n = inner; n; n = n->parent())
        if (n == outer) return true;
    return false;
}

// The level sub-tree the machine stands in: the level manager's entry above it; null when it
// stands in none (a scene without levels).
const Node* levelOf(Engine& engine, const Node& machine) {
    if (auto* manager = engine.findScript<LevelManager>())
        for (const auto* list : {&manager->Levels, &manager->LevelsTwo})
            for (const NodeRef& level : *list)
                if (level.get() && within(&machine, level.get())) return level.get();
    return nullptr;
}

// A place the mission scripts deliver to: its volume's centre, or empty.
std::optional<Vec3> dropPlace(const Node& n) {
    // Parking is tested first and needs no volume: its place is the node's own position. A
    // disabled GenericParking falls through to the volume test, so the node can still qualify by
    // tag or name.
    if (auto* parking = n.get<GenericParking>(); parking && parking->enabled()) return n.position();
    auto* volume = n.get<BoxVolume>();
    if (!volume || !volume->enabled()) return std::nullopt;
    const std::string& tag = n.tag();
    // Three of the places are known by tag, the fourth by node name. The centre is stored in the
    // node's local space, so it has to be transformed before distances are taken.
    if (tag == "position1" || tag == "Destination" || tag == "Loader" || n.name() == "Thrower")
        return n.transformPoint(volume->center);
    return std::nullopt;
}

// Every canvas, rectangle and stick as it stands, to be put back after a trial layout.
class UiState {
public:
    // The lists hold plain pointers, so no recorded component may be destroyed between
    // construction and restore(). A node carrying several of the three components is recorded once
    // for each.
    explicit UiState(Engine& engine) {
        engine.forEachNode([this](Node& n) {
            if (auto* c = n.get<Canvas>()) canvases_.push_back({c, c->width, c->height, c->insets});
            if (auto* r = n.get<Rect>()) rects_.push_back({r, r->position, r->size});
            if (auto* s = n.get<Stick>()) sticks_.push_back({s, s->radius});
        });
    }
    // Nothing calls this on destruction; whoever makes a UiState must call it on every path out.
    void restore() const {
        for (auto& c : canvases_) { c.canvas->width = c.width; c.canvas->height = c.height; c.canvas->insets = c.insets; }
        for (auto& r : rects_) { r.rect->position = r.position; r.rect->size = r.size; }
        for (auto& s : sticks_) s.stick->radius = s.radius;
    }

private:
    struct CanvasState { Canvas* canvas; float width, height; Insets insets; };
    struct RectState { Rect* rect; Vec2 position, size; };
    struct StickState { Stick* stick; float radius; };
    std::vector<CanvasState> canvases_;
    std::vector<RectState> rects_;
    std::vector<StickState> sticks_;
};

const LayoutShape* shapeNamed(const char* name) {
    // Wrapping the name in a std::string compares the characters; comparing two char pointers
    // would compare addresses.
    for (const LayoutShape& s : layoutShapes())
        if (std::string(s.name) == name) return &s;
    return nullptr;
}
} // namespace

bool inMiddle(const CameraView& view, float aspect, const Vec3& point, float middle) {
    glm::vec4 clip = projectionMatrix(view, aspect) * viewMatrix(view) * glm::vec4(point, 1.f);
    // With a perspective projection, w is the depth in front of the eye. Rejecting tiny and
    // negative values avoids a division by zero and keeps points behind the eye from showing up
    // mirrored on the screen.
    if (clip.w <= 1e-4f) return false;
    // Normalised coordinates run from -1 to 1, so a `middle` of 0.8 accepts the band from 10% to
    // 90% of the width and of the height.
    return std::abs(clip.x / clip.w) <= middle && std::abs(clip.y / clip.w) <= middle;
}

std::optional<Vec2> canvasPoint(const CameraView& view, float aspect, Vec2 canvasSize, const Vec3& point) {
    glm::vec4 clip = projectionMatrix(view, aspect) * viewMatrix(view) * glm::vec4(point, 1.f);
    if (clip.w <= 1e-4f) return std::nullopt;
    Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    if (std::abs(ndc.x) > 1.f || std::abs(ndc.y) > 1.f) return std::nullopt;
    // Shifts -1..1 to 0..2, halves it and scales it to the canvas: (0.5, -0.5) on a 1600 by 900
    // canvas gives (1200, 225).
    return (ndc + Vec2(1.f)) * 0.5f * canvasSize;
}

bool underControl(const CameraView& view, float aspect, Vec2 canvasSize, const std::vector<Vec3>& points,
                  const std::vector<ControlBox>& controls) {
    for (const Vec3& point : points) {
        // A point behind the eye or off the screen has no canvas position and cannot count as
        // covered.
        auto p = canvasPoint(view, aspect, canvasSize, point);
        if (p && std::any_of(controls.begin(), controls.end(), [&](const ControlBox& c) { return c.contains(*p); }))
            return true;
    }
    return false;
}

const Node* goalOf(Engine& engine, const Node& machine, const Vec3& from) {
    const Node* best = nullptr;
    float nearest = std::numeric_limits<float>::max();
    // A lambda cannot name itself, so it is handed itself as `self` in order to recurse.
    auto visit = [&](const Node& n, auto& self) -> void {
        // Returning here prunes the whole branch, so drop zones below an inactive node or below
        // the machine are not considered either.
        if (!n.activeInTree() || &n == &machine) return;   // the machine does not deliver to itself
        if (auto place = dropPlace(n)) {
            float d = glm::length(*place - from);
            // The strict comparison keeps the first zone visited when two are equally near.
            if (d < nearest) { nearest = d; best = &n; }
            return;   // what lies inside a drop zone is part of it
        }
        for (auto& child : n.children()) self(*child, self);
    };
    if (const Node* level = levelOf(engine, machine)) visit(*level, visit);
    else
        for (auto& root : engine.scene().roots) visit(*root, visit);
    return best;
}

std::vector<Vec3> goalPoints(const Node& goal) {
    std::vector<Vec3> points;
    auto visit = [&](const Node& n, auto& self) -> void {
        if (!n.activeInTree()) return;
        // Each drawn part adds its node's position, not its extent, so a large pad is tested at
        // one point only.
        if (auto* mesh = n.get<MeshRenderer>(); mesh && mesh->enabled()) points.push_back(n.position());
        for (auto& child : n.children()) self(*child, self);
    };
    visit(goal, visit);
    if (points.empty())
        if (auto place = dropPlace(goal)) points.push_back(*place);
    return points;
}

void ViewMeasure::sample(Engine& engine) {
    const Node* camera = activeCamera(engine);
    if (!camera) return;
    const Node* machine = followed(*camera);
    if (!machine) {
        // The three early exits differ: no camera counts nothing, a camera that follows nothing
        // adds to fixed_, and an inactive machine counts nowhere.
        ++fixed_;
        return;
    }
    if (!machine->activeInTree()) return;
    CameraView view = activeCameraView(engine);
    ++frames_;
    const Node* work = nullptr;
    if (auto* framing = machine->get<CameraFraming>(); framing && framing->enabled())
        if (const Node* w = framing->work.get(); w && w->activeInTree()) work = w;
    // The aspect is the constant 16:9, whatever the window's shape. Both points must pass: a
    // machine at the centre with its work at x = 0.85 is not in view.
    bool seen = inMiddle(view, kAspect, machine->position(), kMiddle);
    if (seen && work) seen = inMiddle(view, kAspect, work->position(), kMiddle);
    if (seen) ++inView_;

    std::vector<Vec3> points;
    if (work) points.push_back(work->position());
    // Distance to the goal is measured from the work node when there is one, because that is what
    // has to reach the goal, and otherwise from the machine.
    if (const Node* goal = goalOf(engine, *machine, work ? work->position() : machine->position()))
        for (const Vec3& p : goalPoints(*goal)) points.push_back(p);
    // A frame adds at most one here, however many points or shapes are covered.
    if (!points.empty() && covered(engine, view, points)) ++covered_;
}

bool ViewMeasure::covered(Engine& engine, const CameraView& view, const std::vector<Vec3>& points) const {
    UiState before(engine);
    bool under = false;
    for (const char* name : kShapes) {
        const LayoutShape* shape = shapeNamed(name);
        if (!shape) continue;
        ScreenSpace screen = layoutScreen(*shape);
        layOut(engine, screen);
        // The controls are collected after layOut because their boxes depend on the layout just
        // made.
        under = underControl(view, screen.aspect(), screen.canvasSize(), points, touchableControls(engine));
        // Leaves the loop instead of returning, so that restore() below still runs.
        if (under) break;
    }
    before.restore();
    return under;
}

} // namespace gw::app
