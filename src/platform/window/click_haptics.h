#pragma once
// Haptic feedback for the presses the game already sounds: after each frame, tells whether a
// button-click sound ("click" clip) started since the frame before.
#include <set>

namespace gw {

class Engine;
class AudioSource;

class ClickHaptics {
public:
    bool clickStarted(Engine& engine);

private:
    std::set<const AudioSource*> playing_;   // click sources playing after the last frame
};

} // namespace gw
