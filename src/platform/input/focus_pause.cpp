/*
 * Saves the time scale and audio pause when leaving and restores them on return.
 */
#include "platform/input/focus_pause.h"

#include "platform/core/engine.h"

namespace gw {

void FocusPause::leave(Engine& engine, bool background) {
    // A second leave must not save again: it would store the paused state as the one to restore.
    if (!paused_) {
        savedScale_ = engine.timeScale();
        savedAudioPause_ = engine.audioPaused();
        engine.setTimeScale(0);
        engine.setAudioPause(true);
        paused_ = true;
    }
    if (background && engine.booted()) engine.store().flush();
}

void FocusPause::comeBack(Engine& engine) {
    if (!paused_) return;
    engine.setTimeScale(savedScale_);
    engine.setAudioPause(savedAudioPause_);
    paused_ = false;
}

} // namespace gw
