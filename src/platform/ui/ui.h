#pragma once
// UI components: a canvas in screen space (reference 1920x1080) whose descendants are placed by
// Rect and drawn as images and texts; buttons, sliders, 2D areas and the on-screen control kit.
// A canvas's children are anchored inside its safe area (the screen less notches and the ad
// banner's strip); a Rect that stretches covers the whole screen or the safe area.
#include <string>

#include "platform/core/action_list.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace gw {

class Registry;

// Distances from the four screen edges inwards, canvas units.
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

class Canvas final : public Component {
public:
    float width = 1920;
    float height = 1080;
    bool controls = false;             // holds a machine's on-screen controls (hidden under panels)
    Insets insets;                     // unsafe margins, set with the screen (not authored)

    Vec2 safeMin() const { return Vec2(insets.left, insets.bottom); }
    Vec2 safeSize() const { return Vec2(width - insets.left - insets.right, height - insets.bottom - insets.top); }
};

// Placement in the parent rectangle: anchor point (0..1) of the parent, own pivot, position
// relative to the anchor (the anchored position) and size, in canvas units.
class Rect final : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0.f};
    Vec2 size{100.f, 100.f};
    std::string stretch;               // "": as placed; "screen": the whole screen; "safe": the canvas's safe area
    // The rectangle in canvas coordinates (origin bottom-left, y up): min corner and size.
    Vec2 canvasMin() const;
    Vec2 canvasCenter() const { return canvasMin() + size * 0.5f; }
    bool contains(Vec2 canvasPoint) const;
    // A stretching rectangle takes the size and place its stretch names (kept otherwise).
    void applyStretch();
};

class Image final : public Component {
public:
    glm::vec4 color{1.f};
    float fill = 1;                    // fill fraction, 0..1
    bool hit = true;                   // receives pointer hits
    std::string shape = "rect";        // rect, round, circle, arrow (up), arrow-left, arrow-right, arrow-down, lock, hand,
                                       // machine (dump truck), excavator, crane, loader, dozer, pallet-jack, roller, mixer
    float alpha() const { return color.w; }
    void setAlpha(float a) { color.w = a; }
    void setFill(float f) { fill = f < 0 ? 0 : (f > 1 ? 1 : f); }
};

class Text final : public Component {
public:
    std::string text;                  // may hold <b>, <i>, <color=#RRGGBB>, <size=N> tags
    float size = 36;
    glm::vec4 color{1.f};
    std::string align = "center";
};

// A click needs both flags.
class Button final : public Component {
public:
    bool interactable = true;
    ActionList onClick, onDown, onUp;
    bool pressed = false;              // a pointer is down on it
    bool clickable() const { return enabled() && interactable; }
};

class Slider final : public Component {
public:
    float min = 0, max = 1;
    float value = 0;
    void setValue(float v) { value = v < min ? min : (v > max ? max : v); }
};

// A 2D area in UI space; reports entries of other areas to the scripts on its node.
class Area2D final : public Component {
public:
    Vec2 size{100.f, 100.f};
    bool trigger = true;
    void onEnable() override;
    void onDisable() override;
};

// On-screen stick: drag within radius sets two axes in [-1, 1] (radial dead zone, rescaled).
class Stick final : public Component {
public:
    std::string axisX, axisY;
    float radius = 120;
    float deadZone = 0.1f;
    Vec2 knob{0.f};                    // current deflection, -1..1 each
    void setDeflection(Vec2 offsetCanvasUnits);   // from the touch offset to the stick's centre
    void release();
    void onDisable() override { release(); }
};

// Sets its axis to value while held, 0 after.
class HoldButton final : public Component {
public:
    std::string axis;
    float value = 1;
    bool held = false;
    void press();
    void releaseHold();
    void onDisable() override { if (held) releaseHold(); }
};

void registerUiComponents(Registry& registry);

} // namespace gw
