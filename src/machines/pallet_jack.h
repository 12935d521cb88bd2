#pragma once
// Pallet jack (fork lifter): driving into a "PickAble" load brings it onto the forks (the machine
// is held still for the 1 s this takes) and raises them. The load is then put down at the place
// named "Final" with the Unload button, or delivered onto the truck named "Loader", where it
// settles on its pose and the level completes 6 s later. Placement guides show while carrying.
// The mission bar shows half the mission once a load is on the forks, all of it once it settles.
// The stored level is the SettingsStore int "CurrentLevel" (0 when absent).
#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;
class GameManager;
class Particles;

class PalletJack final : public NodeScript {
public:
    NodeRef lifter;                    // the forks; move along their own up and down axis
    float moveSpeed = 1;               // fork speed, units per second
    bool picked = false;               // a load has been taken and not yet put down
    float lifterHeightMin = -0.73f;    // lowest fork local y
    float lifterHeightMax = 0.5f;      // highest fork local y
    bool placed = false;               // the last load was put down at the "Final" place
    NodeRef loaderPlacePos1;           // target pose on the truck when the stored level is 0
    NodeRef loaderPlacePos3;           // target pose on the truck when the stored level is 2
    NodeRef btnUnload;                 // the Unload button
    bool moveUp = false;               // the forks are rising
    bool moveDown = false;             // the forks are lowering
    NodeRef myObject;                  // the load being handled, or empty
    Ref<GameManager> gm;               // the scene's game manager
    NodeRef placeAnimObj1;             // placement guide shown when the stored level is 0
    NodeRef placeAnimObj3;             // placement guide shown when the stored level is 2
    Ref<Particles> celebParticles;     // celebration played on delivery to the truck
    NodeRef objectPos;                 // pose on the forks to which a taken load is brought
    // Used only by the SwitchToLoader hand-off, which nothing in the game starts.
    NodeRef driveControls;             // driving panel, shown
    NodeRef forkLifterControl;         // fork-lifter panel, hidden
    NodeRef freeRegCam;                // free camera, hidden
    NodeRef playerCam;                 // player camera, shown
    NodeRef arrows;                    // guide arrows, shown
    NodeRef loader;                    // the truck that takes over the driving

    void fixedUpdate() override;
    void onTriggerEnter(Node& other) override;
    void onTriggerStay(Node& other) override;

    void Unload();                     // Unload button: lower the forks
    void SwitchToLoader();             // starts the hand-off routine to the truck

private:
    int storedLevel() const;
    void freezeMachine(bool frozen);
    void raiseForks();
    void lowerForks();
    void releaseLoad();
    void take(Node& load);
    void onTaken();
    void deliver(Node& truck);
    void settleOnTruck(Node& load, Node& pose);
    Routine Level_Complete();
    Routine switchToLoaderRoutine();
};

void registerPalletJack(Registry& registry);

} // namespace gw
