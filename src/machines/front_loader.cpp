/*
 * Takes a stone through a cycle driven by trigger contacts and tween ends. Scooping a PickAble
 * piece freezes the machine and swings the arms; the end of that tween releases the machine and
 * sets loaded. Entering position1 while loaded tips the bucket and counts the drop, and leaving it
 * while dropped is set brings arms and bucket back to rest. A separate count of Pick123 pick-ups
 * can also end the level.
 */
#include "machines/front_loader.h"

#include "flow/game_manager.h"
#include "flow/mission_reports.h"
#include "machines/script_links.h"
#include "platform/core/engine.h"
#include "platform/core/text_format.h"
#include "platform/physics/physics_components.h"

namespace gw {

void FrontLoader::fixedUpdate() {
    showWhileThrottle(silencerParticles.get(), vehicleOnOrAbove(node()));
}

void FrontLoader::onTriggerEnter(Node& other) {
    if (other.tag() == "Pick123") collectPickup(other);
    if (other.tag() == "PickAble") scoop(other);
    if (other.tag() == "position1" && loaded) {
        dropped = true;
        freezeMachine(true);
        UnloadFront();
    }
}

void FrontLoader::onTriggerExit(Node& other) {
    if (other.tag() == "position1" && dropped) Normal();
}

void FrontLoader::collectPickup(Node& pickup) {
    pickup.setActive(false);
    count1 += 1;
    engine().log().write(formatGeneral(count1));
    if (count1 >= 25) startRoutine(lvlComplete());
}

// The piece is parented before it is placed, because its local position is relative to the new
// parent. Changing its tag keeps later contacts from scooping it again.
void FrontLoader::scoop(Node& piece) {
    piece.setParent(&node());
    stone = NodeRef(&piece);
    if (Node* p = objPos.get()) piece.setLocalPosition(p->localPosition());
    piece.setTag("Untagged");
    freezeMachine(true);
    LoadFront();
}

void FrontLoader::freezeMachine(bool frozen) {
    Node* machine = Loader.get();
    if (Body* body = machine ? machine->get<Body>() : nullptr) body->setFreezeAll(frozen);
}

void FrontLoader::LoadFront() {
    Node* arms = front.get();
    if (!arms) return;
    // The callback holds a Ref because the script may be gone when the 2 s tween ends. front has
    // to be set: after a scoop, this callback is what unfreezes the machine and sets loaded.
    Ref<FrontLoader> self(this);
    engine().tweens().rotateLocal(*arms, Vec3(frontAngleMin, 0, 0), 2).onComplete([self] {
        FrontLoader* me = self.get();
        if (!me) return;
        me->freezeMachine(false);
        if (Node* s = me->stone.get()) me->engine().tweens().rotateLocal(*s, Vec3(0), 0);
        me->loaded = true;
    });
}

void FrontLoader::UnloadFront() {
    // Cleared at once, so entering the zone again cannot tip the same load twice.
    loaded = false;
    if (Node* bucket = hand.get()) {
        Ref<FrontLoader> self(this);
        engine().tweens().rotateLocal(*bucket, Vec3(0, 0, handAngleMax), 2).onComplete([self] {
            if (FrontLoader* me = self.get()) me->freezeMachine(false);
        });
    }
    if (Node* s = stone.get()) {
        engine().tweens().moveLocal(*s, Vec3(-2, 0.33f, 0), 0);
        if (!s->get<Body>()) s->add<Body>();
    }
    count += 1;
    if (count > 3) startRoutine(lvlComplete());
    mission::updateMission(engine(), static_cast<float>(count));
}

// The stone is detached first so that it stays behind when the machine drives off. Only when the
// arms are back are dropped and the stone reference cleared and the stone's mesh volume switched
// from trigger to solid.
void FrontLoader::Normal() {
    if (Node* s = stone.get()) s->detach();
    if (Node* bucket = hand.get()) engine().tweens().rotateLocal(*bucket, Vec3(0), 2);
    Node* arms = front.get();
    if (!arms) return;
    Ref<FrontLoader> self(this);
    engine().tweens().rotateLocal(*arms, Vec3(0), 2).onComplete([self] {
        FrontLoader* me = self.get();
        if (!me) return;
        me->dropped = false;
        if (Node* s = me->stone.get()) {
            if (auto* volume = s->get<MeshVolume>()) volume->setTrigger(false);
            me->stone.reset();
        }
    });
}

Routine FrontLoader::lvlComplete() {
    co_await wait(0.1);
    if (auto* gm = engine().findScript<GameManager>()) gm->LevelComplete();
}

// The loaded and dropped checks sit in the trigger handlers, so calling these ops by name runs the
// moves without them.
void registerFrontLoader(Registry& r) {
    r.add<FrontLoader>("FrontLoader")
        .field("front", &FrontLoader::front)
        .field("hand", &FrontLoader::hand)
        .field("objPos", &FrontLoader::objPos)
        .field("Loader", &FrontLoader::Loader)
        .field("stone", &FrontLoader::stone)
        .field("frontAngleMin", &FrontLoader::frontAngleMin)
        .field("handAngleMax", &FrontLoader::handAngleMax)
        .field("count1", &FrontLoader::count1)
        .field("count", &FrontLoader::count)
        .field("silencerParticles", &FrontLoader::silencerParticles)
        .field("loaded", &FrontLoader::loaded)
        .field("dropped", &FrontLoader::dropped)
        .op("LoadFront", &FrontLoader::LoadFront)
        .op("UnloadFront", &FrontLoader::UnloadFront)
        .op("Normal", &FrontLoader::Normal);
}

} // namespace gw
