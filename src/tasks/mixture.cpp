/*
 * Turns the drum on every update, and on unloading starts a timed routine that leads the player on
 * to the pump.
 */
#include "tasks/mixture.h"

#include "flow/mission_reports.h"
#include "flow/node_switch.h"
#include "tasks/calls.h"
#include "tasks/scene_ops.h"

namespace gw {

namespace {
constexpr float kDrumDegreesPerSecond = 50;
} // namespace

void Mixture::update() {
    // Scaled by frame time, so the speed does not depend on the frame rate: a 0.02 s frame turns
    // the drum 1 degree.
    if (Node* drum = rotatePart.get()) drum->rotate({kDrumDegreesPerSecond * engine().deltaTime(), 0, 0});
}

void Mixture::UnloadMixture() {
    // Hiding the button first keeps it from being tapped again during the wait.
    setActive(btnUnlod, false);
    setActive(fillingParticles, true);
    startRoutine(EnablePump());
}

Routine Mixture::EnablePump() {
    co_await wait(3);
    setActive(pumpBtn, true);
    mission::openCustomBriefing(engine(), "Tap on button to open concrete pump");
}

void registerMixture(Registry& r) {
    r.add<Mixture>("Mixture")
        .field("pumpBtn", &Mixture::pumpBtn)
        .field("rotatePart", &Mixture::rotatePart)
        .field("btnUnlod", &Mixture::btnUnlod)
        .field("fillingParticles", &Mixture::fillingParticles)
        .op("UnloadMixture", &Mixture::UnloadMixture);
}

} // namespace gw
