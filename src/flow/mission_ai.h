#pragma once
// The level's mission set-up and step progress: on start it switches the level's nodes, puts the
// player's machine at the start pose and points the camera rig at the right anchor; during play
// UpdateMe turns a count of mission steps into the progress bar's fill and percentage.
#include <vector>

#include "platform/camera/camera_rig.h"
#include "platform/core/component.h"
#include "platform/core/refs.h"
#include "platform/ui/ui.h"

namespace gw {

class Registry;

class MissionAI : public NodeScript {
public:
    Ref<Image> fill;                     // fill of the mission progress bar
    Ref<Text> pe;                        // percentage shown with the bar
    Ref<CameraRig> cameraController;     // rig that follows an anchor node
    NodeRef palyer;                      // the player's machine: start pose, default camera anchor
    NodeRef towerCraneHook;              // camera anchor in levels 6, 8 and 13
    NodeRef levelPos;                    // marker whose world pose is the player's start pose
    std::vector<NodeRef> levelObjects;   // activated on start, in order
    std::vector<NodeRef> offObjects;     // deactivated on start, in order

    static Ref<MissionAI> instance;      // the active mission script

    void start() override;

    // Shows `value` mission steps done: a step weighs 33.34 % in mode-1 level 1 and mode-2
    // level 5, 25 % elsewhere; the percentage is rounded half to even.
    void UpdateMe(float value);

    // Per cent of the bar one step fills in the current mode and level (100 outside modes 1 and 2).
    static float stepWeight();

private:
    void switchLevelObjects();
    void chooseCameraAnchor();
    void placePlayer();
};

void registerMissionAI(Registry& registry);

} // namespace gw
