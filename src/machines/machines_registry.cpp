#include "machines/machines_registry.h"

#include "machines/cran_controller.h"
#include "machines/excavator_control.h"
#include "machines/mobile_cran.h"
#include "machines/mobile_tower_crane.h"
#include "platform/core/registry.h"

namespace gw {

void registerMachinesScripts(Registry& r) {
    registerExcavatorControl(r);
    registerCranController(r);
    registerMobileCran(r);
    registerMobileTowerCrane(r);
}

} // namespace gw
