#pragma once
// Gives recorded inputs to the game the way they first came in: element inputs through
// PointerInput, axes to the engine, fingers through the touch router (canvas units back to
// the recorded screen's pixels), keys and the gamepad through DeviceAxes, focus through
// FocusPause. Inputs of a kind whose receiver is missing are skipped.
#include "platform/input/replay_format.h"
#include "platform/input/screen_space.h"

namespace gw {

class DeviceAxes;
class Engine;
class FocusPause;
class Node;
class PointerInput;
class TouchRouter;

// The recorded screen as the router saw it.
ScreenSpace replayScreen(const ReplayHeader& header);
// A canvas point as a pixel of `screen` (the inverse of ScreenSpace::toCanvas).
Vec2 canvasToPixel(const ScreenSpace& screen, Vec2 canvas);

class ReplayInput {
public:
    struct Receivers {
        PointerInput* pointer = nullptr;
        TouchRouter* router = nullptr;
        DeviceAxes* devices = nullptr;
        FocusPause* focus = nullptr;
    };
    ReplayInput(Engine& engine, Receivers receivers, ScreenSpace screen)
        : engine_(engine), to_(receivers), screen_(screen) {}

    // Gives one input; paths resolve against `base` (nullptr: absolute paths).
    void apply(const ReplayEvent& e, Node* base = nullptr);

private:
    Node* node(const std::string& path, Node* base) const;
    Engine& engine_;
    Receivers to_;
    ScreenSpace screen_;
};

} // namespace gw
