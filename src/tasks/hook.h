#pragma once
// The excavator's grapple: destroys and counts demolition pieces ("destroy1"), grips logs
// ("wood") and sets them on the next slot of a drop-off place ("position1"), and folds the cutter
// rig on a button. Three logs or 35 pieces complete the level, once. It drives the excavator's
// hand state and jaws through the fields of the excavator's controller.
#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class Hook final : public NodeScript {
public:
    bool isPick = false;               // a log hangs in the grapple (also cleared by PlacingObjects)
    NodeRef placingObject;             // the log picked last
    NodeRef tree;                      // its local rotation is reset once the cutter is loaded
    NodeRef excavatormachine;          // its body's motion constraints are cleared once the cutter is loaded
    NodeRef cutter;                    // the cutter attachment
    NodeRef excavator;                 // node of the ExcavatorControl (StateHand, grappleleft/right, picked)
    NodeRef dropPos;                   // drop-off marker, shown once a log is gripped
    NodeRef topleft, topright, bottomleft, bottomright;   // corner parts of the cutter rig
    int count = 0;                     // pieces destroyed or logs placed; the next slot's index
    NodeRef PARTICLE;                  // demolition effect
    bool called = false;               // the level completion has been started

    void onTriggerEnter(Node& other) override;
    void onTriggerStay(Node& other) override;
    void onTriggerExit(Node& other) override;

    void LoadFront();                  // folds the cutter rig (an authored button)
    Routine lvlComplete();

private:
    void demolish(Node& piece);
    void grip(Node& log);
    void setDown(Node& place);
    void turnJaws(float left, float right);
    Component* excavatorControl() const;
};

void registerHook(Registry& registry);

} // namespace gw
