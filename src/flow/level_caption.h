#pragma once
// The in-play level caption for levels that have no number of their own to show. Mode 1's
// free-play level and its test levels (12 on) keep whatever number the intro cut-scenes write;
// for them this hides that number and shows "Free play" or "Test" in its place. In every other
// level it leaves the number showing and stays hidden itself.
#include <string>

#include "platform/core/component.h"
#include "platform/core/refs.h"
#include "platform/ui/ui.h"

namespace gw {

class Registry;

class LevelCaption : public NodeScript {
public:
    NodeRef number;                    // the level number's node, hidden while a caption shows
    Ref<Text> caption;                 // shows "Free play" or "Test"; its node is shown with it

    void start() override;

    // The caption of a level: "Free play", "Test", or empty where the number says it.
    static std::string captionFor(int mode, int level);
};

void registerLevelCaption(Registry& registry);

} // namespace gw
