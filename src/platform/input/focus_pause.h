#pragma once
// Pauses the game while its window is in the background (focus lost or minimised): time scale
// 0 and audio paused; on return both go back to what they were before. Leaving for the
// background also writes the settings, as an app sent to the background does.
namespace gw {

class Engine;

class FocusPause {
public:
    void leave(Engine& engine, bool background);   // background: minimised / hidden
    void comeBack(Engine& engine);
    bool paused() const { return paused_; }

private:
    bool paused_ = false;
    float savedScale_ = 1;
    bool savedAudioPause_ = false;
};

} // namespace gw
