#pragma once
// The concrete pump: the pump button unfolds the boom segment after segment (5 s each) and then
// pours, a concrete body growing for 30 s, after which the level is complete. Boom angles and
// concrete nodes differ between level 8 and level 14; in other levels the tap only hides the
// button and moves the camera.
#include <array>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/refs.h"

namespace gw {

class Registry;
class CameraRig;

class PumpFiller : public NodeScript {
public:
    NodeRef concrete;                  // the concrete body that grows in level 8
    NodeRef pile;                      // shown when pouring starts in level 8
    NodeRef concrete14;                // the concrete body that grows in level 14
    NodeRef pile14;                    // shown when pouring starts in level 14
    NodeRef pumpPos14;                 // where the pump stands in level 14
    NodeRef part6, part5, part4, part3, part2;   // boom segments, in unfolding order
    NodeRef fillingParticles;          // the pouring effect
    Ref<CameraRig> cameraController;   // the scene's camera rig

    void start() override;
    void StartFilling(Node* button);   // the pump button, with its own node
    Routine StartFilling();            // the pour, after the boom is out

private:
    void unfold(int step, const std::array<Vec3, 5>& targets);
    void boomOut();
    void pour(const NodeRef& body, const NodeRef& pileNode);
};

void registerPumpFiller(Registry& registry);

} // namespace gw
