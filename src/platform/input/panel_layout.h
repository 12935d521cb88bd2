#pragma once
// The player's layout of the on-screen controls (sticks and hold buttons): each control can be
// moved and resized, and is never smaller than kMinMillimetres on the display, whatever the
// scene authored. The layout lives in the settings store under keys of our own:
//   "gw.layout.<node path>.x", ".y"   offset from the authored position, canvas units (float)
//   "gw.layout.<node path>.scale"     size factor chosen by the player (float)
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/refs.h"
#include "platform/input/screen_space.h"

namespace gw {

class Engine;
class Node;

class PanelLayout {
public:
    static constexpr float kMinMillimetres = 9;
    static constexpr float kMaxScale = 3;

    explicit PanelLayout(Engine& engine) : engine_(engine) {}

    // Places every active control of the scene: authored place + player offset, authored size
    // x max(player scale, the scale that makes it kMinMillimetres across).
    void apply(const ScreenSpace& screen);
    // Player edits; each is stored at once (written to disk with the next flush).
    void move(Node& control, Vec2 canvasDelta);
    void resize(Node& control, float factor);
    void reset(Node& control);
    // Whether the player is arranging the controls (fingers move them instead of using them).
    bool editing() const { return editing_; }
    void setEditing(bool on) { editing_ = on; }

    static bool isControl(const Node& node);
    static std::string key(const Node& control, const char* what);
    // The smallest size factor that keeps the control kMinMillimetres across on this screen.
    static float minimumScale(Vec2 authoredSize, const ScreenSpace& screen);

private:
    struct Entry {
        NodeRef node;
        Vec2 basePosition{0.f};   // authored anchored position
        Vec2 baseSize{0.f};       // authored size
        float baseRadius = 0;     // authored stick radius
    };
    Entry* entryFor(Node& control);
    void place(Entry& entry);

    Engine& engine_;
    std::vector<Entry> entries_;
    ScreenSpace screen_;
    bool editing_ = false;
};

} // namespace gw
