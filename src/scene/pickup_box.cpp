/*
 * Carries a tapped box through a chain of tweens, where one stage's completion callback starts the
 * next. onTap first moves the box under theDest, so the local targets are measured from there,
 * then picks the mixer or van chain by the stored level. The boxes share num, which advanceHint
 * raises and the last stage compares with the level's box total.
 */
#include "scene/pickup_box.h"

#include "flow/game_manager.h"
#include "flow/mission_reports.h"
#include "flow/node_switch.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"
#include "scene/node_lists.h"

namespace gw {

int Pickup_Box::num = 0;

namespace {
constexpr int kMixerBoxes = 4;         // boxes of level 7
constexpr int kVanBoxes = 3;           // boxes of levels 9 and 11
} // namespace

void Pickup_Box::start() {
    // Each box does this on its first frame, so the count holds only if all boxes have started
    // before the first tap.
    num = 0;
    scene::setActiveAt(engine(), gestures, 0, true, "Pickup_Box", "gestures");
}

void Pickup_Box::onTap() {
    engine().log().write("CLICKED");
    takeOut();
    int level = engine().store().getInt("level", 0);
    if (level == 7) flyIntoMixer();
    else if (level == 9 || level == 11) flyIntoVan();
}

void Pickup_Box::takeOut() {
    if (Node* dest = theDest.get()) node().setParent(dest, true);
    if (auto* volume = node().get<Volume>()) volume->setEnabled(false);
    if (auto* body = node().get<Body>()) body->setKinematic(true);
}

// With 4 markers and num 0, marker 0 hides, num becomes 1 and marker 1 shows. At num 3, marker 3
// hides and num becomes 4 with no marker to show; the count must still rise, as the settling
// stages test it.
void Pickup_Box::advanceHint() {
    scene::setActiveAt(engine(), gestures, num, false, "Pickup_Box", "gestures");
    int old = num;
    ++num;
    if (old < static_cast<int>(gestures.size()) - 1)
        scene::setActiveAt(engine(), gestures, num, true, "Pickup_Box", "gestures");
}

void Pickup_Box::flyIntoMixer() {
    // The callback runs a second later, when the box may be gone, so it holds a Ref and checks it
    // instead of using this.
    Ref<Pickup_Box> self(this);
    engine().tweens().rotateLocal(node(), Vec3(0.f), 1);
    engine().tweens().moveLocal(node(), Vec3(0.f), 1).onComplete([self] {
        if (Pickup_Box* box = self.get()) box->settleInMixer();
    });
}

void Pickup_Box::settleInMixer() {
    Ref<Pickup_Box> self(this);
    engine().tweens().scale(node(), Vec3(0.f), 1);
    advanceHint();
    engine().tweens().moveLocalY(node(), -1, 1).onComplete([self] {
        if (Pickup_Box* box = self.get(); box && num == kMixerBoxes) box->handOverToDriving();
    });
}

void Pickup_Box::handOverToDriving() {
    setActive(controls, true);
    mission::openCustomBriefing(engine(), "Drive Mixture to Destination");
    setActive(cam, false);
    setActive(camRig, true);
    setActive(myCanvas, true);
}

void Pickup_Box::flyIntoVan() {
    Ref<Pickup_Box> self(this);
    engine().tweens().moveLocalZ(node(), 0, 1);
    advanceHint();
    engine().tweens().moveLocalX(node(), 0, 1).onComplete([self] {
        if (Pickup_Box* box = self.get()) box->settleInVan();
    });
}

void Pickup_Box::settleInVan() {
    engine().tweens().rotateLocal(node(), Vec3(0.f), 0);
    engine().tweens().scale(node(), Vec3(1.f), 0);
    engine().tweens().moveLocalY(node(), 0, 1);
    // advanceHint ran as the flight began, so num already includes this box: the third box gets
    // here with 3.
    if (num != kVanBoxes) return;
    setActive(myCanvas, true);
    if (GameManager* gm = GameManager::instance.get()) gm->LevelComplete();
}

void registerPickupBox(Registry& r) {
    // num is static and outlives the boxes, so it is also cleared here, before any box has
    // started.
    r.onProgramStart([](Engine&) { Pickup_Box::num = 0; });
    r.add<Pickup_Box>("Pickup_Box")
        .field("theDest", &Pickup_Box::theDest)
        .field("controls", &Pickup_Box::controls)
        .field("cam", &Pickup_Box::cam)
        .field("camRig", &Pickup_Box::camRig)
        .field("myCanvas", &Pickup_Box::myCanvas)
        .field("gestures", &Pickup_Box::gestures)
        .state("num", [](const Pickup_Box&) { return Json(Pickup_Box::num); });
}

} // namespace gw
