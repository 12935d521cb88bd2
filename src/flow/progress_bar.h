#pragma once
// The counting progress bar of missions with a known total: each reported item fills the bar
// smoothly and updates the percentage; a complete count completes the level 2 s later, except in
// the free-play level (11), where it switches the controls off instead.
#include "platform/core/component.h"
#include "platform/core/refs.h"
#include "platform/ui/ui.h"

namespace gw {

class Registry;

class ProgressBar final : public NodeScript {
public:
    NodeRef allControls;               // control node switched off when free play's count is complete
    NodeRef craneConstrols;            // second control node, switched off likewise
    Ref<Text> progressCount;           // the percentage text
    Ref<Image> fillImage;              // the bar
    int totalObjects = 1;              // objects of the mission, above 0
    float percentage = 0;              // currCount / totalObjects * 100
    int currCount = 0;                 // objects reported so far

    void start() override;
    std::string validate() const override;

    // Counts one item; the mission is complete once percentage reaches completeValue (callers pass 100).
    void Progress(int completeValue);
    // Completes the level through the scene's GameManager; scheduled by name 2 s ahead.
    void WaitInComplete();

private:
    void onFillUpdate(int completeValue);
};

void registerProgressBar(Registry& registry);

} // namespace gw
