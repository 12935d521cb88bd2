#pragma once
// The demo's view measure: in what share of the play frames the machine the camera shows and
// what it works with both lie in the middle of a 16:9 screen.
//
// The machine is the anchor of the active camera's follow rig (or the target of its free-look
// rig); what it works with is the `work` node of that machine's CameraFraming, if any. A frame
// whose active camera follows nothing (a fixed view of a puzzle or a loading bay) is not counted.
#include "platform/camera/camera_view.h"
#include "platform/core/math.h"

namespace gw {
class Engine;
class Node;
} // namespace gw

namespace gw::app {

class ViewMeasure {
public:
    static constexpr float kAspect = 16.f / 9.f;
    static constexpr float kMiddle = 0.8f;     // share of the screen's width and height

    // Looks at the frame just run.
    void sample(const Engine& engine);
    int frames() const { return frames_; }
    int framesInView() const { return inView_; }
    // framesInView / frames; 1 when no frame counted.
    double share() const { return frames_ ? double(inView_) / frames_ : 1.0; }

private:
    int frames_ = 0;
    int inView_ = 0;
};

// Whether `point` lies in front of the eye within the middle `middle` of the screen on both axes.
bool inMiddle(const CameraView& view, float aspect, const Vec3& point, float middle);

} // namespace gw::app
