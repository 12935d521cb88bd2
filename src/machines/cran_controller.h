#pragma once
// Tower crane: one axis slews the upper part, a second runs the trolley along the jib, and two
// hold buttons pay the hoist rope out or in. Each physics step keeps the hook at the rope's end
// and a base node at its anchor, and sounds the motor while anything moves.
#include "platform/core/component.h"
#include "platform/core/components.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class CranController final : public NodeScript {
public:
    NodeRef rotatPart;              // slewing part, turns about local y
    NodeRef scrollPart;             // trolley, moves along its own forward axis; bounded on local z
    float minRotatePart = 0;        // slew limits, degrees
    float maxRotatePart = 0;
    int StateRotatPart = 0;         // joint state of the slew: -1, 0 or +1
    int StateScroll = 0;            // joint state of the trolley: -1, 0 or +1
    NodeRef controls;               // the crane's on-screen control panel
    NodeRef rope;                   // hoist rope; its local scale y is the rope length
    NodeRef hook;                   // hook, placed at hookPosition every step
    NodeRef hookPosition;           // point at the rope's end
    Ref<AudioSource> audioSource;   // motor sound, heard while enabled
    NodeRef base1;                  // node kept at basePoint every step
    NodeRef basePoint;              // anchor point of base1
    float angle = 0;                // wrapped slew angle read in the last step, degrees
    bool stop = false;              // while true, a step does nothing after the sound update
    float yAxis = 9;                // rope length written to the rope's local scale y
    int DownUpStat = 0;             // hoist: +1 while Down is held, -1 while Up is held, else 0

    void start() override;
    void fixedUpdate() override;

    // Pointer handlers of the two hoist buttons.
    void DownPointerDown() { DownUpStat = 1; }
    void DownPointerUp() { DownUpStat = 0; }
    void UpPointerDown() { DownUpStat = -1; }
    void UpPointerUp() { DownUpStat = 0; }

private:
    void readJointStates();
    void soundMotor();
    void followAnchors();
    void slew();
    bool runTrolley();              // false while held against a bound: the step ends there
    void hoist();
    Routine WaitToTrue();           // clears `stop` after 2 s; nothing in the game starts it
};

void registerCranController(Registry& registry);

} // namespace gw
