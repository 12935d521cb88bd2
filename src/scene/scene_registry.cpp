#include "scene/scene_registry.h"

#include "platform/core/registry.h"

namespace gw {

void registerSceneScripts(Registry& r) {
    (void)r;
}

} // namespace gw
