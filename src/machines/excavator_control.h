#pragma once
// Excavator: four control axes drive the slewing upper structure, the boom, the arm and the
// tool (bucket, water scoop or two-jaw grapple). A load is taken by contact while the bucket is
// in digging attitude and delivered when the curled bucket is inside the "Thrower" zone; the
// fourth delivery completes the level. Also scrolls the track textures while driving, shows the
// exhaust while the throttle is applied, and ends the game when the machine falls out of the world.
#include "platform/core/component.h"
#include "platform/core/components.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;
class Vehicle;

class ExcavatorControl final : public NodeScript {
public:
    static Ref<ExcavatorControl> Instance;   // the excavator, registered on its first frame

    NodeRef body;                  // upper structure, slews about local y
    NodeRef lBow;                  // boom, pivots about local x
    NodeRef arm;                   // arm (stick), pivots about local x
    NodeRef hand;                  // bucket, pivots about local x
    NodeRef waterhand;             // water scoop used in the bucket's place, local x
    NodeRef grapple;               // grapple attachment; active in the tree = grapple mode
    NodeRef grappleleft;           // left jaw, turns about local z
    NodeRef grappleright;          // right jaw, turns about local z opposite to the left one
    float minBody = 0;             // slew limits, degrees
    float maxBody = 0;
    float minLBow = 0;             // boom limits, degrees
    float maxLBow = 0;
    float minArm = 0;              // arm limits, degrees
    float maxArm = 0;
    float minHand = 0;             // bucket and water-scoop limits, degrees
    float maxHand = 0;
    float maxGrapple = 0;          // left-jaw angle up to which the grapple opens, degrees
    float minGrapple = 0;          // left-jaw angle down to which the grapple closes, degrees
    int StateBody = 0;             // joint states -1, 0 or +1 (slew, boom, arm, bucket)
    int StateLBow = 0;
    int StateArm = 0;
    int StateHand = 0;
    Ref<MeshRenderer> chainRigh;   // right track belt, main texture scrolled
    Ref<MeshRenderer> chainLeft;   // left track belt
    float moveSpeed = 2;           // factor of the track texture scroll
    NodeRef silencerParticles;     // exhaust smoke
    NodeRef sandInhand;            // sand shown in the bucket while a load is carried
    NodeRef waterInhand;           // water shown in the scoop
    NodeRef sandParticles;         // pouring-sand effect
    NodeRef sandInTruck;           // heap in the truck body, grows with each load
    NodeRef waterParticles;        // water effect hidden when water is taken
    bool pickNow = false;          // digging attitude: a contact may take a load
    bool dropNow = false;          // dumping attitude
    bool picked = false;           // a load is carried
    bool throwNow = false;         // touching the drop zone ("Thrower")
    float angle = 0;               // wrapped angle of the last joint read this step, degrees
    float grappleleftAngle = 0;    // wrapped z angle of the left jaw read this step, degrees
    int count = 0;                 // loads delivered so far

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onTriggerStay(Node& other) override;
    void onTriggerExit(Node& other) override;

    // Delivers the carried load when in dumping attitude inside the drop zone.
    void DropObject();

private:
    Vehicle* vehicle() const;
    void scrollTracks();
    void showExhaust();
    void readJointStates();
    void checkFall();
    void moveJoints();
    void moveTool();
    void openTool();
    void curlTool();
    void takeWater(Node& water);
    void takeSand(Node& sand);
    Routine lvlComplete();
};

void registerExcavatorControl(Registry& registry);

} // namespace gw
