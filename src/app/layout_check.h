#pragma once
// `groundwork check --layout [CONTENT_DIR]`: the UI of every scene and every level, laid out at
// the screen shapes of phones in landscape (4:3, 16:9, 20:9 and 21:9, the last two with notch
// insets at the sides and the ad banner's strip along the top), must leave every visible element
// that takes touches on the screen, out from under the ad banner, apart from the others and at
// least a fingertip (9 mm) across. Each scene is checked as it starts and with each of its panels
// open; each level once its interface is up, with the briefing and after the briefing is closed.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace gw {
class Engine;
class Node;
class Registry;
struct ScreenSpace;
} // namespace gw

namespace gw::app {

struct LayoutFinding {
    std::string view;                  // "MainMenu", "MainMenu+/Canvas/Settings", "GamePlay 1:4 play"
    std::string aspect;                // "20:9"
    std::string path;                  // node path
    std::string what;                  // "partly off-screen", "overlaps /A/B", ...
};

// The shapes checked: name, width and height in pixels, side insets in pixels.
struct LayoutShape {
    const char* name;
    float width, height, sideInset;
};
const std::vector<LayoutShape>& layoutShapes();

// The screen of a shape as the check lays the UI out on it: a 6.5-inch phone of that shape, its
// side insets as the safe area and the ad banner's strip kept free along the top.
ScreenSpace layoutScreen(const LayoutShape& shape);

// Lays the engine's UI out on `screen`: canvases fitted, controls placed and sized as the
// window's frame does.
void layOut(Engine& engine, const ScreenSpace& screen);

// A visible control the player can press, as laid out now: canvas units (origin bottom-left).
struct ControlBox {
    const Node* node;
    Vec2 min, max;
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// The visible controls that take touches (buttons, hold buttons, sticks, sliders and the
// pictures that press them), less what a panel shown over them covers.
std::vector<ControlBox> touchableControls(Engine& engine);

// What is wrong with the UI of the engine's scene as it stands, laid out on `screen`.
std::vector<LayoutFinding> checkLayoutNow(Engine& engine, const ScreenSpace& screen, const std::string& view,
                                          const std::string& aspect);

// Every view of the content folder at every shape; writes one line per finding and a summary.
// Returns the number of findings (-1 when the content could not be loaded).
int checkLayout(const Registry& registry, const std::filesystem::path& contentDir, std::ostream& out);

} // namespace gw::app
