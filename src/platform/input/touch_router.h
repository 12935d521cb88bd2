#pragma once
// Routes the window's fingers (touches, and the mouse as finger 0) in screen pixels: a
// full-screen house ad takes them first, then the layout editor (while the player arranges the
// controls), then the UI through PointerInput, and a finger no UI took is the 3D scene's: a
// short tap picks the nearest volume by a ray from the active camera and calls its tap hooks,
// a drag orbits the free-look camera rig.
#include <map>

#include "platform/core/math.h"
#include "platform/core/refs.h"
#include "platform/input/screen_space.h"

namespace gw {

class Engine;
class HouseAds;
class PanelLayout;
class PointerInput;

class TouchRouter {
public:
    static constexpr float kTapSlop = 16.f;          // canvas units a tap may wander
    static constexpr float kOrbitDegreesPerUnit = 0.25f;

    TouchRouter(Engine& engine, PointerInput& pointer, PanelLayout* layout = nullptr, HouseAds* ads = nullptr)
        : engine_(engine), pointer_(pointer), layout_(layout), ads_(ads) {}

    void setScreen(const ScreenSpace& screen) { screen_ = screen; }
    const ScreenSpace& screen() const { return screen_; }

    void down(int id, Vec2 pixel);
    void move(int id, Vec2 pixel);
    void up(int id, Vec2 pixel);
    void cancel();                                  // releases every finger, no clicks or taps
    // Mouse wheel while arranging the controls: resizes the control under the pointer.
    void wheel(Vec2 pixel, float steps);
    // The 3D tap at a screen point; returns the node tapped (nullptr if the ray hit nothing).
    Node* tapScene(Vec2 pixel);

private:
    enum class Owner { Ad, Layout, Ui, Scene };
    struct Finger { Owner owner = Owner::Scene; Vec2 start{0.f}, last{0.f}; bool moved = false; NodeRef control; };

    Engine& engine_;
    PointerInput& pointer_;
    PanelLayout* layout_;
    HouseAds* ads_;
    ScreenSpace screen_;
    std::map<int, Finger> fingers_;
};

} // namespace gw
