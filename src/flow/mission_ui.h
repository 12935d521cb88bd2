#pragma once
// The briefing panel: shows the level's briefing when it starts, opens and closes on the player's
// buttons, and shows a mission script's own text through openCustomBriefing.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/refs.h"
#include "platform/ui/ui.h"

namespace gw {

class Registry;

class MissionUI : public NodeScript {
public:
    Ref<Text> txtMission;                // the briefing text
    NodeRef panelMission;                // the briefing panel
    std::vector<std::string> missions;   // briefings of GameMode 1; index i is level i + 1
    std::vector<std::string> missions2;  // briefings of GameMode 2, indexed the same way

    static Ref<MissionUI> instance;      // the briefing panel script

    void start() override;

    void btnCloseBriefing();
    void btnOpenBriefing();
    void openCustomBriefing(std::string customText);

private:
    void showBriefing(const std::vector<std::string>& list, int level, const char* listName);
    void setPanel(bool shown);
};

void registerMissionUI(Registry& registry);

} // namespace gw
