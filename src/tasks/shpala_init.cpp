/*
 * Clones a template at start, one mirrored pair per loop step around the node's own position.
 */
#include "tasks/shpala_init.h"

#include "platform/core/engine.h"

namespace gw {

void ShpalaInit::start() {
    direction = node().rotation();
    Node* sleeper = ShpalasToInit.get();
    if (!Generatator || !sleeper) return;
    const Vec3 origin = node().position();
    // Counting from 1 leaves the node's own spot free: count 2 and Dist 3 give x offsets 3, -3, 6
    // and -6.
    for (int i = 1; i <= count; ++i) {
        const float offset = Dist * static_cast<float>(i);
        engine().instantiate(*sleeper, origin + Vec3(offset, 0, 0), direction);
        engine().instantiate(*sleeper, origin - Vec3(offset, 0, 0), direction);
    }
}

void registerShpalaInit(Registry& r) {
    r.add<ShpalaInit>("ShpalaInit")
        .field("Generatator", &ShpalaInit::Generatator)
        .field("ShpalasToInit", &ShpalaInit::ShpalasToInit)
        .field("count", &ShpalaInit::count)
        .field("Dist", &ShpalaInit::Dist);
}

} // namespace gw
