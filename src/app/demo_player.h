#pragma once
// The demo player: plays a level with what a player has — control axes, hold buttons, clicks,
// taps and drags — following a small authored plan, one command a line in the scenario syntax:
//
//   axis NAME X                      hold a control axis (axis NAME 0 lets go)
//   press PATH / release PATH        pointer down / up on a UI element (hold buttons)
//   click PATH / tap PATH            a button click / a tap on a 3D node
//   drag PATH TARGET                 drag a UI element onto another
//   wait S                           let S seconds pass
//   until CONDITION within S         go on when CONDITION holds; CONDITION is one of
//                                    active PATH true|false, field PATH Type.field VALUE [~TOL],
//                                    position PATH X Y Z ~R (within R metres), text PATH "S"
//
// Paths are absolute (/Levels/L2/...), as in scenarios. The plan starts when the node
// becomes active; it logs "demo: done" at its end, or "demo: gave up at line N: ..." when a
// condition did not come in time.
#include <string>
#include <vector>

#include "app/scenario.h"
#include "platform/core/component.h"

namespace gw {

class Registry;

class DemoPlayer : public NodeScript {
public:
    std::vector<std::string> plan;     // the commands, in order
    int step = 0;                      // the next command
    bool finished = false;

    std::string validate() const override;   // the plan reads as scenario lines
    void start() override;
    void update() override;

private:
    bool runStep(const scenario::Command& c);     // false: the step is still waiting
    bool holds(const scenario::Command& c);
    Node* nodeAt(const std::string& path);

    std::vector<scenario::Command> commands_;
    double stepBegan_ = 0;
    bool stepStarted_ = false;
};

void registerDemoPlayer(Registry& registry);

} // namespace gw
