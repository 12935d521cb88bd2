#include "machines/machines_registry.h"

#include "platform/core/registry.h"

namespace gw {

void registerMachinesScripts(Registry& r) {
    (void)r;
}

} // namespace gw
