#pragma once
// Front loader bucket: scoops a "PickAble" stone on contact (the arms swing up while the machine
// is held still), tips it out in the "position1" drop zone and returns to rest on leaving the
// zone. The fourth dropped stone completes the level, and so does the 25th "Pick123" pick-up.
// Shows the exhaust smoke while the throttle is applied.
#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;
class Body;

class FrontLoader final : public NodeScript {
public:
    NodeRef front;                     // loader arms; turn about local x when loading
    NodeRef hand;                      // bucket; turns about local z when dumping
    NodeRef objPos;                    // its local position is where a scooped stone is held
    NodeRef Loader;                    // the loader machine, whose body is frozen while arms or bucket move
    NodeRef stone;                     // the stone being carried, or empty
    float frontAngleMin = 0;           // arms' x angle when loaded, degrees
    float handAngleMax = 0;            // bucket's z angle when dumping, degrees
    float count1 = 0;                  // "Pick123" pick-ups collected
    int count = 0;                     // stones dropped in the drop zone
    NodeRef silencerParticles;         // exhaust smoke
    bool loaded = false;               // a stone is held and the arms are at their loaded angle
    bool dropped = false;              // a stone was dropped and the bucket is not back at rest

    void fixedUpdate() override;
    void onTriggerEnter(Node& other) override;
    void onTriggerExit(Node& other) override;

    void LoadFront();                  // arms up to frontAngleMin over 2 s
    void UnloadFront();                // bucket tips to handAngleMax, the stone falls
    void Normal();                     // arms and bucket back to rest

private:
    void collectPickup(Node& pickup);
    void scoop(Node& piece);
    void freezeMachine(bool frozen);
    Routine lvlComplete();
};

void registerFrontLoader(Registry& registry);

} // namespace gw
