#pragma once
// The dump truck's share of a mission: braking at its destination marker and reporting the
// delivery, tipping its body and tailgate on the Unload button, and in level 1 handing control on
// to the mobile crane (after arriving) and to the excavator (after unloading). A hand-off only
// switches player control, the camera rig's anchor and the control panels.
#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class Loader : public NodeScript {
public:
    NodeRef trailer;                   // the tipping body
    NodeRef trailerDoor;               // the tailgate
    NodeRef level1Pillars;             // pillars shown in level 1 until the mobile crane takes over
    NodeRef mobileCrane;               // takes over after arrival in level 1 (has a Vehicle)
    NodeRef activatedObjects;          // level objects switched on at the mobile-crane hand-off
    NodeRef mobileCraneControls;       // the mobile crane's control panel
    NodeRef towerCraneControls;        // the mobile tower crane's control panel
    NodeRef forkLifter;                // the fork lifter (has a Vehicle; first child shown at hand-off)
    NodeRef excvator;                  // takes over after unloading in level 1 (has a Vehicle)
    NodeRef excvatorControls;          // the excavator's control panel

    void start() override;
    void onTriggerEnter(Node& other) override;

    void UnloadLoader();               // the Unload button: tip, hold, close

    // Hand-offs and the completion timer that only authored scene events start.
    void startSwitchToForklifter() { startRoutine(SwitchToForklifter()); }
    void startSwitchToMobileTowerCrane() { startRoutine(SwitchToMobileTowerCrane()); }
    void startWaitTocomplete() { startRoutine(WaitTocomplete()); }

private:
    void arrive(Node& marker);
    void closeBody();
    Routine WaitToEmpty();
    Routine WaitToMobileCrane();
    Routine SwitchToExcvator();
    Routine SwitchToForklifter();
    Routine SwitchToMobileTowerCrane();
    Routine WaitTocomplete();
};

void registerLoader(Registry& registry);

} // namespace gw
