#pragma once
// The demo's view measure, per play frame:
//  - in view: the machine the camera shows and what it works with both lie in the middle of a
//    16:9 screen;
//  - covered: what it works with, or the goal it works toward, lies under an on-screen control
//    at 16:9 or on the 20:9 phone (2400x1080 with its side insets), the controls laid out as
//    `groundwork check --layout` lays them out at those shapes.
//
// The machine is the anchor of the active camera's follow rig (or the target of its free-look
// rig); what it works with is the `work` node of that machine's CameraFraming, if any. The goal
// is the nearest drop zone of the machine's level to what it works with: an active node with a
// volume that the mission scripts take as a place to deliver to (tagged "position1",
// "Destination" or "Loader", named "Thrower") or a parking place (GenericParking), with all it
// holds; it is tested where it shows (goalPoints). A frame whose
// active camera follows nothing (a fixed view of a puzzle or a loading bay) is not counted.
//
// Laying the UI out at the two shapes changes it; the measure puts every canvas, rectangle and
// stick back as it found them, so the game plays on as if it were not measured.
#include <optional>
#include <vector>

#include "platform/camera/camera_view.h"
#include "platform/core/math.h"

namespace gw {
class Engine;
class Node;
} // namespace gw

namespace gw::app {

struct ControlBox;

class ViewMeasure {
public:
    static constexpr float kAspect = 16.f / 9.f;
    static constexpr float kMiddle = 0.8f;     // share of the screen's width and height

    // Looks at the frame just run.
    void sample(Engine& engine);
    int frames() const { return frames_; }
    int framesInView() const { return inView_; }
    int framesCovered() const { return covered_; }
    // Frames with an active camera that follows nothing (not counted in frames()).
    int fixedFrames() const { return fixed_; }
    // framesInView / frames; 1 when no frame counted.
    double share() const { return frames_ ? double(inView_) / frames_ : 1.0; }
    // framesCovered / frames; 0 when no frame counted.
    double coveredShare() const { return frames_ ? double(covered_) / frames_ : 0.0; }

private:
    bool covered(Engine& engine, const CameraView& view, const std::vector<Vec3>& points) const;

    int frames_ = 0;
    int inView_ = 0;
    int covered_ = 0;
    int fixed_ = 0;
};

// Whether `point` lies in front of the eye within the middle `middle` of the screen on both axes.
bool inMiddle(const CameraView& view, float aspect, const Vec3& point, float middle);

// Where `point` shows on a canvas of `canvasSize` units over the whole screen (origin
// bottom-left, y up); empty when it lies behind the eye or off the screen.
std::optional<Vec2> canvasPoint(const CameraView& view, float aspect, Vec2 canvasSize, const Vec3& point);

// Whether any of the points shows under one of the controls.
bool underControl(const CameraView& view, float aspect, Vec2 canvasSize, const std::vector<Vec3>& points,
                  const std::vector<ControlBox>& controls);

// The goal `machine` works toward, seen from `from`: the nearest active drop zone or parking
// place of its level (of the scene when it stands in no level); null when there is none.
const Node* goalOf(Engine& engine, const Node& machine, const Vec3& from);

// Where the goal shows: its drawn parts (a pad, footings, an arrow over it), or the centre of
// its volume when it draws nothing.
std::vector<Vec3> goalPoints(const Node& goal);

} // namespace gw::app
