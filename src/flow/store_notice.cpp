/*
 * Checks the settings store on each update and opens the panel while an undismissed notice exists.
 * Dismiss marks the notice in the store before hiding the panel; without that mark a later update
 * would open it again.
 */
#include "flow/store_notice.h"

#include <cctype>

#include "flow/node_switch.h"
#include "platform/core/engine.h"
#include "platform/core/settings_store.h"

namespace gw {

std::string StoreNotice::forPlayer(const std::string& notice) {
    // The panel's title already says progress is not kept: the body gives the cause.
    static const std::string kLead = "progress is not being kept: ";
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; other notices are kept whole.
    std::string text = notice.rfind(kLead, 0) == 0 ? notice.substr(kLead.size()) : notice;
    // The cast to unsigned char matters because toupper is undefined for negative values other
    // than EOF.
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

void StoreNotice::update() {
    Node* shown = panel.get();
    const SettingsStore& store = engine().store();
    if (!shown || shown->activeSelf() || store.notice().empty() || store.noticeDismissed()) return;
    if (Text* t = message.get()) t->text = forPlayer(store.notice());
    shown->setActive(true);
}

void StoreNotice::Dismiss() {
    engine().store().dismissNotice();
    setActive(panel, false);
}

void registerStoreNotice(Registry& r) {
    r.add<StoreNotice>("StoreNotice")
        .field("panel", &StoreNotice::panel)
        .field("message", &StoreNotice::message)
        .op("Dismiss", &StoreNotice::Dismiss);
}

} // namespace gw
