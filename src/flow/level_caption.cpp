#include "flow/level_caption.h"

#include "flow/game_mode.h"
#include "flow/node_switch.h"
#include "flow/preferences.h"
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
    const std::string text = captionFor(GameMode::mode, Preferences::Instance().Level());
    const bool shown = !text.empty();
    setActive(number, !shown);
    Text* t = caption.get();
    if (!t) return;
    if (shown) t->text = text;
    t->node().setActive(shown);
}

void registerLevelCaption(Registry& r) {
    r.add<LevelCaption>("LevelCaption").field("number", &LevelCaption::number).field("caption", &LevelCaption::caption);
}

} // namespace gw
