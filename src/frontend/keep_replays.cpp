/*
 * Shows and flips an on/off setting. The script caches nothing: Toggle writes the opposite value
 * to the store, and show reads it back for the label.
 */
#include "frontend/keep_replays.h"

#include "platform/core/engine.h"

namespace gw {

namespace {
// A missing key reads as 0, which means off; other values count as on.
bool stored(Engine& engine) { return engine.store().getInt(kKeepReplaysKey, 0) != 0; }
} // namespace

void KeepReplays::start() { show(); }

void KeepReplays::Toggle() {
    engine().store().setInt(kKeepReplaysKey, stored(engine()) ? 0 : 1);
    show();
}

void KeepReplays::show() {
    if (Text* t = label.get()) t->text = stored(engine()) ? "Keep replays: On" : "Keep replays: Off";
}

void registerKeepReplays(Registry& r) {
    r.add<KeepReplays>("KeepReplays").field("label", &KeepReplays::label).op("Toggle", &KeepReplays::Toggle);
}

} // namespace gw
