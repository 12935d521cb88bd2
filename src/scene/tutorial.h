#pragma once
// The tutorial: a fixed sequence of steps, each showing one highlighted control and its gesture
// hint; the last step, or a skip, marks the tutorial done and loads the loading scene.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;

class Tutorial : public NodeScript {
public:
    std::vector<NodeRef> uiElements;   // per step, the highlighted control or panel
    std::vector<NodeRef> gesture;      // per step, the gesture hint; its length is the step count
    int i = 0;                         // the current step, from 0

    void start() override;

    void Increment();                  // moves on one step (bound to the authored controls)
    void Skip();                       // the skip button

private:
    void showStep(bool shown);
    void finish();
};

void registerTutorial(Registry& registry);

} // namespace gw
