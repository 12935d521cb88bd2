/*
 * Passes one registry through the register functions of ten machine scripts, one after another, so
 * a single call from outside enrols them all. A new machine script needs its own call in this list
 * to be enrolled with the others.
 */
#include "machines/machines_registry.h"

#include "machines/buildozer.h"
#include "machines/cran_controller.h"
#include "machines/crane_controller_manager.h"
#include "machines/excavator_control.h"
#include "machines/freak_manager.h"
#include "machines/front_loader.h"
#include "machines/mobile_cran.h"
#include "machines/mobile_tower_crane.h"
#include "machines/pallet_jack.h"
#include "machines/roller.h"
#include "platform/core/registry.h"

namespace gw {

void registerMachinesScripts(Registry& r) {
    registerExcavatorControl(r);
    registerCranController(r);
    registerMobileCran(r);
    registerMobileTowerCrane(r);
    registerFrontLoader(r);
    registerBuildozer(r);
    registerPalletJack(r);
    registerFreakManager(r);
    registerCraneControllerManager(r);
    registerRoller(r);
}

} // namespace gw
