#pragma once
// Bulldozer blade: driving forward into a "Stone" lifts it onto the blade, touching the "Loader"
// truck tips it into the truck's next slot, and leaving the truck brings the blade back to its
// empty attitude after a pause. The player cannot drive while the blade moves, and dust plays.
// The fourth delivery completes the level. Contacts are handled only by the instance on the
// node named "FrontHand"; every instance shows the exhaust smoke while the throttle is applied.
#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;
class Particles;
class Vehicle;

class Buildozer final : public NodeScript {
public:
    NodeRef Bulldozer;                 // the bulldozer machine, carrying the vehicle controller
    NodeRef front;                     // blade lift arms; turned to (0, -90, angle)
    NodeRef hand;                      // blade; turns about its local z axis
    float frontAngleMax = 20;          // arms' z angle with a stone lifted, degrees
    float frontAngleMin = -30;         // arms' z angle carrying nothing, degrees
    float handAngleMin = -55;          // blade's z angle when tipping into the truck, degrees
    float handAngleMedium = -55;       // blade's z angle while carrying, degrees
    float handAngleMax = 0;            // blade's z angle at rest, degrees
    NodeRef silencerParticles;         // exhaust smoke
    Ref<Particles> sandParticles;      // dust played while the blade moves
    bool load = false;                 // a stone is on the blade (cleared when the tipping ends)
    int index = 0;                     // stones delivered; also the truck slot for the next one
    NodeRef myLoad;                    // the stone on the blade, or empty

    void fixedUpdate() override;
    void onTriggerEnter(Node& other) override;
    void onTriggerExit(Node& other) override;

    void LoadFront();                  // lift: arms to frontAngleMax, then blade to handAngleMedium
    void UnloadFront();                // tip: blade to handAngleMin

private:
    bool isFrontHand() const;
    Vehicle* vehicle() const;
    void setDriving(bool on);
    void lift(Node& stone);
    void deliver(Node& truck);
    void placeInSlot(Node& stone, Node& truck);
    Routine Normal();
};

void registerBuildozer(Registry& registry);

} // namespace gw
