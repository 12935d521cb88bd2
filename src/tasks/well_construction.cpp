/*
 * Builds the well as a loop of tween completions. ConstructionMagic() shrinks the heap and sends
 * one copy; when that copy arrives, the callback raises current, reports progress and calls
 * ConstructionMagic() again, until the index reaches total. startConstruction() must set total,
 * current, temp and orgScale first, since the steps read them. The next step comes only from a
 * finished move, so a step that sends nothing ends the chain.
 */
#include "tasks/well_construction.h"

#include <algorithm>

#include "flow/mission_reports.h"
#include "flow/node_switch.h"
#include "platform/core/components.h"
#include "tasks/calls.h"
#include "tasks/scene_ops.h"

namespace gw {

namespace {
constexpr float kCameraClosestDistance = 40;

// Levels 6 and 7 complete once the piece with this index is reached.
constexpr int kLevel6Pieces = 176;
constexpr int kLevel7Pieces = 159;

// The index equals the number of pieces already placed, so level 6 passes this test when 176
// pieces (0 to 175) stand.
bool earlyCompletion(int level, int piece) {
    return (level == 6 && piece >= kLevel6Pieces) || (level == 7 && piece >= kLevel7Pieces);
}

// Pieces after which the level counts as done: the early-completion count, else every piece.
int piecesToComplete(int level, int total) {
    // The smaller number wins, so the bar can fill on a small site too: 200 children give a goal
    // of 176, 150 children a goal of 150.
    if (level == 6) return std::min(total, kLevel6Pieces);
    if (level == 7) return std::min(total, kLevel7Pieces);
    return total;
}
} // namespace

void WellConstruction::onTriggerEnter(Node& other) {
    engine().log().write("Trigger entered with: " + other.name());
    if (other.tag() != "Well" || !isAllow) return;
    startConstruction(other);
}

void WellConstruction::startConstruction(Node& site) {
    // Stops a later contact with the same site from restarting the build. A site met while isAllow
    // is false keeps its tag and can still start one later.
    site.setTag("Untagged");
    temp = NodeRef(&site);
    if (Node* marker = engine().findWithTag("Blinking")) marker->setActive(false);
    // Fixed before the first copy is sent: copies become children of the site too, and a live
    // count would grow with every piece.
    total = site.childCount();
    current = 0;
    orgScale = node().localScale();
    // A site without children goes straight to finish() from here.
    ConstructionMagic(0);

    auto* rig = engine().findScript<FreeLookRig>();
    if (!rig) return;
    const int level = tasks::levelOne();
    if (level == 5) rig->target = level5NewCamTarget;
    else if (level == 6) rig->target = level6NewCamTarget;
    rig->closestDistance = kCameraClosestDistance;
}

void WellConstruction::ConstructionMagic(int n) {
    if (n >= total) {
        finish();
        return;
    }
    if (earlyCompletion(tasks::levelOne(), n)) {
        startRoutine(WaitForComplete());
        setActive(placingPrefab, false);
    }
    shrinkHeap();
    Node* site = temp.get();
    Node* piece = site ? site->child(current) : nullptr;   // warns when the site lost that child
    if (!piece) return;
    sendPiece(*site, *piece);
}

void WellConstruction::shrinkHeap() {
    // Takes a share of what is left, not of the first size: with total 4, a scale of 1 goes to
    // 0.75, 0.5625, 0.42 and 0.32. The heap therefore stays visible for any total above 1, and
    // finish() has to hide it. The division is sound because n, which starts at 0, is already
    // below total here.
    orgScale -= orgScale / static_cast<float>(total);
    engine().tweens().scale(node(), orgScale, timeSpeed);
}

void WellConstruction::sendPiece(Node& site, Node& piece) {
    currentPos = piece.position();
    currentRot = piece.rotation();
    currentScale = piece.localScale();
    Node* prefab = placingPrefab.get();
    if (!prefab) return;

    Node* copy = engine().instantiate(*prefab, node().position(), currentRot);
    auto* look = copy->get<MeshRenderer>();
    const auto* model = piece.get<MeshRenderer>();
    if (look && model) {
        look->material = model->material;
        look->color = model->color;
        look->texture = model->texture;
    }
    // The copy shares the piece's parent, so the piece's local scale gives it the same size;
    // position and rotation are taken and applied in world space.
    copy->setParent(&site, true);
    if (look && model) look->mesh = model->mesh;
    copy->setRotation(currentRot);

    TweenManager& tweens = engine().tweens();
    tweens.scaleX(*copy, currentScale.x, timeSpeed);
    tweens.scaleY(*copy, currentScale.y, timeSpeed);
    tweens.scaleZ(*copy, currentScale.z, timeSpeed);
    // The script may be gone when the move ends, so the callback holds a Ref and tests it instead
    // of using a captured this.
    Ref<WellConstruction> self(this);
    tweens.move(*copy, currentPos, timeSpeed).onComplete([self] {
        if (WellConstruction* w = self.get()) {
            ++w->current;
            w->reportPieces();
            w->ConstructionMagic(w->current);
        }
    });
}

void WellConstruction::reportPieces() {
    const int goal = piecesToComplete(tasks::levelOne(), total);
    // The cap matters when pieces go on past the goal: 180 placed against a goal of 176 would be
    // over 1. The test on goal avoids dividing by zero.
    if (goal > 0) mission::updateMissionShare(engine(), std::min(1.0f, static_cast<float>(current) / static_cast<float>(goal)));
}

void WellConstruction::finish() {
    mission::updateMissionShare(engine(), 1.0f);
    if (auto* look = node().get<MeshRenderer>()) look->setEnabled(false);
    startRoutine(WaitForComplete());
    setActive(placingPrefab, false);
}

Routine WellConstruction::WaitForComplete() {
    co_await wait(0.1);
    calls::levelCompleteFoundByType(engine());
}

void registerWellConstruction(Registry& r) {
    r.add<WellConstruction>("WellConstruction")
        .field("placingPrefab", &WellConstruction::placingPrefab)
        .field("level5NewCamTarget", &WellConstruction::level5NewCamTarget)
        .field("level6NewCamTarget", &WellConstruction::level6NewCamTarget)
        .field("isAllow", &WellConstruction::isAllow)
        .field("total", &WellConstruction::total)
        .field("current", &WellConstruction::current)
        .field("temp", &WellConstruction::temp)
        .field("currentPos", &WellConstruction::currentPos)
        .field("currentScale", &WellConstruction::currentScale)
        .field("orgScale", &WellConstruction::orgScale)
        .field("timeSpeed", &WellConstruction::timeSpeed);
}

} // namespace gw
