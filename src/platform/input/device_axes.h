#pragma once
// Keyboard and gamepad drive the same named axes and controls as the on-screen kit.
//   Driving: W/S or Up/Down -> "Throttle" (+1/-1), D/A or Right/Left -> "Steer" (+1/-1);
//            gamepad left stick (y up = +Throttle, x = Steer).
//   Operating: the active Sticks of the scene in tree order get key pairs
//            (1st: J/L and I/K, 2nd: F/H and T/G, 3rd: Z/C and Q/E); the gamepad's right stick
//            drives the 1st, its d-pad the 2nd. The active HoldButtons get the keys 1..9 and
//            the gamepad buttons A, B, X, Y, in tree order: a key held presses the control.
// An axis is written only while a device deflects it and once more (0) when it lets go, so
// the on-screen controls keep working beside the keys.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/refs.h"

namespace gw {

class Engine;
class PointerInput;

enum class PadAxis { LeftX, LeftY, RightX, RightY };
enum class PadButton { A, B, X, Y, DpadUp, DpadDown, DpadLeft, DpadRight };

// A radial dead zone, rescaled so that the zone's edge reads 0 and the rim 1 (|v| clamped to 1).
Vec2 radialDeadZone(Vec2 v, float zone);

class DeviceAxes {
public:
    static constexpr float kPadDeadZone = 0.2f;

    // A key by name: "a".."z", "0".."9", "up", "down", "left", "right".
    void setKey(const std::string& key, bool down);
    void setPadAxis(PadAxis axis, float value);      // -1..1, y up
    void setPadButton(PadButton button, bool down);
    void releaseAll();                               // focus loss: every key and button up

    // Binds the operating keys to the scene's active controls (call each frame; cheap when
    // nothing changed), then writes the axes and presses/releases the bound hold buttons.
    void apply(Engine& engine, PointerInput& pointer);
    // One line per binding for the help overlay, e.g. "I / K   execArm".
    std::vector<std::string> helpLines() const;

private:
    struct StickBinding { std::string axisX, axisY; };
    struct HoldBinding { NodeRef node; std::string axis; };
    void bind(Engine& engine);
    std::map<std::string, float> deviceValues() const;
    bool held(const std::string& key) const { return keys_.count(key) > 0; }

    std::set<std::string> keys_;
    std::map<PadAxis, float> padAxes_;
    std::set<PadButton> padButtons_;
    std::vector<StickBinding> sticks_;
    std::vector<HoldBinding> holds_;
    std::map<std::string, float> written_;           // axes this class deflected last time
    std::set<int> pressedHolds_;                     // indices into holds_ held by a device
};

} // namespace gw
