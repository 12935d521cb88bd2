#pragma once
// Sets an authored list of objects onto their target poses, one after another, when invoked by
// a button or ActionList. In levels 10, 12 and 13 the objects come in groups: after the last one
// the next group is shown 2.5 s later and the grapple is free to grip again; in level 12 the crane
// moves to its new stand before group index 3.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class PlacingObjects : public NodeScript {
public:
    std::vector<NodeRef> placingParents;          // the level's groups; only group `placing` is active after a change
    std::vector<NodeRef> placingObjects;          // the objects set, in order
    std::vector<NodeRef> placingObjectsPositions; // target pose of each object, same order
    NodeRef placer;                    // activated when the next group starts
    float animationSpeed = 1;          // seconds per object
    int count = 0;                     // objects set; the next object's index
    int placing = 0;                   // the current group's index in placingParents
    NodeRef crane;                     // moved in level 12
    NodeRef cranePosition;             // the crane's new world pose in level 12
    NodeRef cranParent;                // the crane's new parent in level 12

    void PlacingNow();                 // sets object `count` and, in turn, all that follow
    Routine WaitForAnother();          // the group change

private:
    void objectPlaced();
    void nextGroup();
};

void registerPlacingObjects(Registry& registry);

} // namespace gw
