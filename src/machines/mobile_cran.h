#pragma once
// Mobile crane: a drivable crane with a slewing superstructure, a telescopic boom (the scale of
// one boom section) and a hoist rope, each driven while one of its on-screen hold buttons is
// held. Keeps the rope's top at its anchor and the hook assembly at the rope's end, rains in one
// start out of four, hangs a magnet in place of the hook in level 3, and loses the game when the
// crane falls out of the world or touches a node named "Destroyer".
#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;
class Vehicle;

class MobileCran final : public NodeScript {
public:
    NodeRef body;                    // slewing superstructure, turns about local y
    float minBody = 0;               // slew limits, degrees
    float maxBody = 0;
    int StateBody = 0;               // slew: -1, 0 or +1 (held Left / Right buttons)
    int StateLBow = 0;               // boom telescope: -1, 0 or +1 (held Retract / Extend buttons)
    int DownUpStat = 0;              // hoist: +1 while Down is held, -1 while Up is held, else 0
    NodeRef cranRod;                 // telescopic boom section; local scale y is its extension
    NodeRef rope;                    // hoist rope, placed at `position`; local scale y is its length
    NodeRef hookParent;              // hook assembly, placed at hookPosition every step
    NodeRef hook;                    // hook, deactivated in level 3
    NodeRef magnet;                  // magnet, activated in level 3
    NodeRef position;                // anchor of the rope's top
    NodeRef rainParitcles;           // rain effect
    NodeRef hookPosition;            // point at the rope's end
    bool stopMove = false;           // while true, holding Down leaves the rope unchanged
    float angle = 0;                 // wrapped slew angle read in the last step, degrees
    float yAxis = 0.3210275f;        // boom extension written to cranRod's local scale y
    float yAxis1 = 0.3766888f;       // rope length written to the rope's local scale y
    int randomNumber = 0;            // drawn at start, 0 to 3
    NodeRef SilencerParticles;       // exhaust smoke

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onTriggerEnter(Node& other) override;

    // Pointer handlers of the two hoist buttons.
    void DownPointerDown() { DownUpStat = 1; }
    void DownPointerUp() { DownUpStat = 0; }
    void UpPointerDown() { DownUpStat = -1; }
    void UpPointerUp() { DownUpStat = 0; }
    // Pointer handlers of the slew buttons (Left turns toward minBody, Right toward maxBody).
    void LeftPointerDown() { StateBody = -1; }
    void LeftPointerUp() { StateBody = 0; }
    void RightPointerDown() { StateBody = 1; }
    void RightPointerUp() { StateBody = 0; }
    // Pointer handlers of the telescope buttons.
    void ExtendPointerDown() { StateLBow = 1; }
    void ExtendPointerUp() { StateLBow = 0; }
    void RetractPointerDown() { StateLBow = -1; }
    void RetractPointerUp() { StateLBow = 0; }

private:
    Vehicle* vehicle() const;
    void checkFall();
    void followAnchors();
    void slew();
    bool telescope();                // false when fully retracted on -1: the step ends there
    void hoist();
    Routine WaitToTrue();
};

void registerMobileCran(Registry& registry);

} // namespace gw
