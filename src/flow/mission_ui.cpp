/*
 * Fills and shows the briefing panel. On start the panel opens and its text is taken from the list
 * of the current mode; outside modes 1 and 2 the text stays as it was. The buttons change only the
 * panel's visibility, so reopening it shows the text set last, custom text included.
 */
#include "flow/mission_ui.h"

#include "flow/game_mode.h"
#include "flow/node_switch.h"
#include "flow/preferences.h"
#include "platform/core/engine.h"

namespace gw {

Ref<MissionUI> MissionUI::instance;

void MissionUI::start() {
    if (!instance) instance = Ref<MissionUI>(this);
    setPanel(true);
    if (inModeOne()) showBriefing(missions, Preferences::Instance().Level(), "missions");
    else if (inModeTwo()) showBriefing(missions2, Preferences::Instance().LevelTwo(), "missions2");
}

void MissionUI::showBriefing(const std::vector<std::string>& list, int level, const char* listName) {
    // Refuses numbers that have no entry: with 10 briefings, 0 and 11 both end here. The earlier
    // text then stays, in a panel that start has already opened.
    if (level < 1 || level > static_cast<int>(list.size())) {
        engine().log().warn("no briefing for level " + std::to_string(level) + " in " + listName + " (" +
                            std::to_string(list.size()) + " entries)");
        return;
    }
    if (Text* t = txtMission.get()) t->text = list[static_cast<size_t>(level - 1)];
}

void MissionUI::setPanel(bool shown) {
    setActive(panelMission, shown);
}

void MissionUI::btnCloseBriefing() { setPanel(false); }

void MissionUI::btnOpenBriefing() { setPanel(true); }

void MissionUI::openCustomBriefing(std::string customText) {
    // The text is set before the panel is shown, so the panel does not open on the previous
    // briefing.
    if (Text* t = txtMission.get()) t->text = customText;
    setPanel(true);
}

void registerMissionUI(Registry& r) {
    r.add<MissionUI>("MissionUI")
        .field("txtMission", &MissionUI::txtMission)
        .field("panelMission", &MissionUI::panelMission)
        .field("missions", &MissionUI::missions)
        .field("missions2", &MissionUI::missions2)
        .op("btnCloseBriefing", &MissionUI::btnCloseBriefing)
        .op("btnOpenBriefing", &MissionUI::btnOpenBriefing)
        .op("openCustomBriefing", &MissionUI::openCustomBriefing);
    r.onProgramStart([](Engine&) { MissionUI::instance.reset(); });
}

} // namespace gw
