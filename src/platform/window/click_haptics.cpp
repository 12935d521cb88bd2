/*
 * Compares the click sources playing now with those seen at the previous call, so a click that
 * plays on over several calls counts once.
 */
#include "platform/window/click_haptics.h"

#include "platform/core/components.h"
#include "platform/core/engine.h"

namespace gw {

bool ClickHaptics::clickStarted(Engine& engine) {
    std::set<const AudioSource*> now;
    bool started = false;
    for (AudioSource* s : engine.findAll<AudioSource>()) {
        if (s->clip != "click" || !s->isPlaying) continue;
        now.insert(s);
        if (!playing_.count(s)) started = true;
    }
    playing_ = std::move(now);
    return started;
}

} // namespace gw
