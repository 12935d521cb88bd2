/*
 * Destroys a tagged node on entry and runs a timed burst: start finds the particle system, the
 * trigger turns emission on, and stopemission turns it off after the wait.
 */
#include "scene/scratcher_logic.h"

#include "platform/core/engine.h"

namespace gw {

namespace {
constexpr double kEmissionSeconds = 5;
} // namespace

void scratcherLogic::start() { ps = Ref<Particles>(node().getInChildren<Particles>()); }

void scratcherLogic::onTriggerEnter(Node& other) {
    engine().log().write(other.name());
    if (other.tag() != "Finish") return;
    engine().destroy(other);
    if (Particles* p = ps.get()) p->emitting = true;
    startRoutine(stopemission());
}

Routine scratcherLogic::stopemission() {
    co_await wait(kEmissionSeconds);
    // Fetched again after the wait, as the particles may be gone by then.
    if (Particles* p = ps.get()) p->emitting = false;
}

void registerScratcherLogic(Registry& r) { r.add<scratcherLogic>("scratcherLogic").field("ps", &scratcherLogic::ps); }

} // namespace gw
