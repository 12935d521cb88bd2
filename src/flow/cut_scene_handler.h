#pragma once
// The intro cut-scenes of the gameplay scene. On the first frame it picks the cut-scene of the
// level being started (LevelSelection's `var`), lets it run for a fixed time, hides it, then
// switches on the gameplay interface and camera and writes the level number. Levels without a
// cut-scene get the interface at once. The cut-scenes are this node's children, used by index:
// 0, 1, 2, 3 for mode 1's levels 1, 2, 4, 6; mode 2 uses 4 for its level 2 and shares 2 and 3.
#include "platform/core/component.h"
#include "platform/core/refs.h"
#include "platform/ui/ui.h"

namespace gw {

class Registry;

class CutSceneHandler : public NodeScript {
public:
    NodeRef MainCanvas;                // the gameplay interface, switched on after the cut-scene
    NodeRef MachineCam;                // the gameplay camera, switched on after the cut-scene
    Ref<Text> Levelnum;                // shows the level number

    void start() override;

private:
    // How one level opens: the cut-scene child (-1 for none), how long it plays, and whether the
    // player's excavator controller is switched on when it ends.
    struct Row {
        int child = -1;
        double seconds = 0;
        bool enableExcavator = false;
    };
    static Row rowFor(int mode, int level);   // levels 1..10 of mode 1 or 2

    Routine CutSceneController();
    Routine CutSceneControllerMode2();
    Routine playRows(int mode);
    void setCutScene(int child, bool shown);
    void showInterface();
    void enablePlayerExcavator();
};

void registerCutSceneHandler(Registry& registry);

} // namespace gw
