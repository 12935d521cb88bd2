#pragma once
// The sleeper truck: each time it reaches a laying place ("position1", whose children are the
// sleeper slots) it is held still while its next batch of sleepers is laid on the slots, one
// sleeper 0.25 s after the other; 3 s later the truck is released, and after the third batch the
// level is complete. The batch counter is shared by every sleeper truck of the scene.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class Sleepers_Placement : public NodeScript {
public:
    NodeRef controls;                  // the truck's control panel
    std::vector<NodeRef> sleepers1;    // first batch carried on the truck
    std::vector<NodeRef> sleepers2;    // second batch
    std::vector<NodeRef> sleepers3;    // third batch
    int arrayLength = 0;               // sleepers laid per batch: entries 0 .. arrayLength - 1
    static int count;                  // batches laid, shared by every truck; 0 to 3
    float rotX = 0, rotY = 0, rotZ = 0;    // local Euler angles (degrees) of a laid sleeper

    void start() override;
    void onTriggerEnter(Node& other) override;
    Routine ReleaseTruck();

private:
    void holdTruck(bool held);
    void hideLevelMarker(Node& place);
    void layBatch(Node& place, const std::vector<NodeRef>& batch, bool logIndices);
    void lay(Node& sleeper, Node& place, Node& slot);

    float delay = 0;                   // start delay (s) of the next sleeper's tweens
};

void registerSleepersPlacement(Registry& registry);

} // namespace gw
