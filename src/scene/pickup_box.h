#pragma once
// A box the player loads by tapping it: it flies into the destination node, the hint marker
// moves on, and after the level's last box the level completes (levels 9 and 11) or hands over
// to driving (level 7). The boxes of a level share one counter.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class Pickup_Box : public NodeScript {
public:
    NodeRef theDest;                   // the destination node; a tapped box becomes its child
    static int num;                    // boxes taken so far in this level, shared by all boxes
    NodeRef controls;                  // drive controls shown after the last box of level 7
    NodeRef cam;                       // camera node hidden after the last box of level 7
    NodeRef camRig;                    // camera rig node shown after the last box of level 7
    NodeRef myCanvas;                  // canvas shown at the end of the sequence
    std::vector<NodeRef> gestures;     // hint markers; element k points at the box to tap after k boxes

    void start() override;
    void onTap() override;

private:
    void takeOut();                    // under theDest, not tappable, kinematic
    void advanceHint();
    void flyIntoMixer();               // level 7
    void settleInMixer();
    void handOverToDriving();
    void flyIntoVan();                 // levels 9 and 11
    void settleInVan();
};

void registerPickupBox(Registry& registry);

} // namespace gw
