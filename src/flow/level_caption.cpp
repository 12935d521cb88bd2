#include "flow/level_caption.h"

#include "flow/preferences.h"
#include "frontend/main_menu_ui_manager.h"
#include "platform/core/engine.h"

namespace gw {

namespace {
constexpr int kFreePlayLevel = 11;
} // namespace

std::string LevelCaption::captionFor(int mode, int level) {
    if (mode != 1) return {};
    if (level == kFreePlayLevel) return "Free play";
    if (level > kFreePlayLevel) return "Test";
    return {};
}

void LevelCaption::start() {
    // The level manager has stored the level it built (test switch included) by the time the
    // in-play interface starts.
    const std::string text = captionFor(MainMenuUIManager::mode, Preferences::Instance().Level());
    const bool shown = !text.empty();
    if (Node* n = number.get()) n->setActive(!shown);
    Text* t = caption.get();
    if (!t) return;
    if (shown) t->text = text;
    t->node().setActive(shown);
}

void registerLevelCaption(Registry& r) {
    r.add<LevelCaption>("LevelCaption").field("number", &LevelCaption::number).field("caption", &LevelCaption::caption);
}

} // namespace gw
