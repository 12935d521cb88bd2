/*
 * Works through placingObjects as a loop made of tween callbacks: PlacingNow moves one object, and
 * objectPlaced raises count and calls PlacingNow again until the list ends. One call therefore
 * sets everything left. In the grouped levels the end of the list leads to nextGroup, which moves
 * placing on, and WaitForAnother shows that group after its wait. count runs over the objects and
 * placing over the groups, and neither is set back here.
 */
#include "tasks/placing_objects.h"

#include "flow/node_switch.h"
#include "tasks/hook.h"
#include "tasks/scene_ops.h"

namespace gw {

namespace {
bool groupsLevel(int level) { return level == 10 || level == 12 || level == 13; }
} // namespace

void PlacingObjects::PlacingNow() {
    const int objects = static_cast<int>(placingObjects.size());
    // After the last object count equals the list size, so a further call only warns.
    if (count < 0 || count >= objects) {
        engine().log().warn("PlacingNow: object " + std::to_string(count) + " outside placingObjects (" +
                            std::to_string(objects) + " entries)");
        return;
    }
    Node* o = placingObjects[static_cast<size_t>(count)].get();
    Node* p = count < static_cast<int>(placingObjectsPositions.size())
                  ? placingObjectsPositions[static_cast<size_t>(count)].get() : nullptr;
    if (!o || !p) {
        // Nothing to move: this object is skipped and the sequence goes on.
        engine().log().warn("PlacingNow: no object or target pose for entry " + std::to_string(count) + "; skipped");
        // Leads back into PlacingNow without a tween, nesting deeper for each gap in a row; count
        // rises each time, so it ends.
        objectPlaced();
        return;
    }
    o->detach();
    engine().tweens().rotate(*o, p->eulerAngles(), animationSpeed);
    Ref<PlacingObjects> self(this);
    // The turn above has the same length, so the move's end alone drives the sequence.
    engine().tweens().move(*o, p->position(), animationSpeed).onComplete([self] {
        if (PlacingObjects* s = self.get()) s->objectPlaced();
    });
}

void PlacingObjects::objectPlaced() {
    ++count;
    const int objects = static_cast<int>(placingObjects.size());
    if (count < objects) {
        PlacingNow();
        return;
    }
    if (count == objects && groupsLevel(tasks::levelOne())) nextGroup();
}

void PlacingObjects::nextGroup() {
    engine().log().write("Calling and placing count is " + std::to_string(placing));
    // The size is cast before the subtraction, so an empty list gives -1 and returns here; with 4
    // groups the last step is from 2 to 3.
    if (placing >= static_cast<int>(placingParents.size()) - 1) return;
    ++placing;
    setActive(placer, true);
    if (Hook* hook = engine().findScript<Hook>()) hook->isPick = false;
    startRoutine(WaitForAnother());
    engine().log().write("Placing count: " + std::to_string(placing));
}

Routine PlacingObjects::WaitForAnother() {
    co_await wait(2.5);
    // nextGroup has already raised placing, so 3 is the group about to be shown.
    if (tasks::levelOne() == 12 && placing == 3) {
        Node* c = crane.get();
        if (Node* stand = cranePosition.get(); c && stand) {
            c->setPosition(stand->position());
            c->setRotation(stand->rotation());
        }
        if (Node* parent = cranParent.get(); c && parent) c->setParent(parent, true);
    }
    for (size_t i = 0; i < placingParents.size(); ++i)
        setActive(placingParents[i], static_cast<int>(i) == placing);
}

void registerPlacingObjects(Registry& r) {
    r.add<PlacingObjects>("PlacingObjects")
        .field("placingParents", &PlacingObjects::placingParents)
        .field("placingObjects", &PlacingObjects::placingObjects)
        .field("placingObjectsPositions", &PlacingObjects::placingObjectsPositions)
        .field("placer", &PlacingObjects::placer)
        .field("animationSpeed", &PlacingObjects::animationSpeed)
        .field("count", &PlacingObjects::count)
        .field("placing", &PlacingObjects::placing)
        .field("crane", &PlacingObjects::crane)
        .field("cranePosition", &PlacingObjects::cranePosition)
        .field("cranParent", &PlacingObjects::cranParent)
        .op("PlacingNow", &PlacingObjects::PlacingNow);
}

} // namespace gw
