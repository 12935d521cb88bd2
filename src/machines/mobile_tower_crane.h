#pragma once
// Mobile tower crane's working gear: a slewing top, a luffing boom, a two-section telescope and
// a hoist rope with its hook. Its four joint states are written from outside (the control
// router, from the panel's sticks); each physics step turns them into motion within limits,
// keeps the hook at the rope's end and the rope hanging upright, and sounds the motor while
// anything moves. Touching a node named "Destroyer" ends the game.
#include "platform/core/component.h"
#include "platform/core/components.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class MobileTowerCrane final : public NodeScript {
public:
    NodeRef body;                      // slewing top, turns about local y
    NodeRef lBow;                      // boom, luffs about local z
    float minBody = 0;                 // slew limits, degrees
    float maxBody = 0;
    float minLBow = 0;                 // luffing limits, degrees
    float maxLBow = 0;
    int StateBody = 0;                 // joint states -1, 0 or +1: slew, luffing, telescope, hoist
    int StateLBow = 0;
    int StateExtexShrink = 0;
    int DownUpStat = 0;
    Ref<AudioSource> audioSource;      // motor sound, heard while enabled
    NodeRef operatingControls;         // the crane's on-screen control panel
    NodeRef extendPart1;               // telescope sections; the bounds are on extendPart1's local x
    NodeRef extendPart2;
    NodeRef rope;                      // hoist rope; its local scale y is the rope length
    NodeRef hook;                      // hook, given followPoint's world pose every step
    NodeRef followPoint;               // point at the rope's end
    bool stop = false;                 // while true, the physics step does nothing
    float angle = 0;                   // wrapped angle of the last joint read, degrees
    float yAxis = 0.005611429f;        // rope length written to the rope's local scale y

    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(Node& other) override;

private:
    void followRopeEnd();
    void keepRopeUpright();
    void soundMotor();
    void slewAndLuff();
    void telescope();
    void hoist();
};

void registerMobileTowerCrane(Registry& registry);

} // namespace gw
