#include "machines/machines_registry.h"

#include "machines/buildozer.h"
#include "machines/crane_controller_manager.h"
#include "machines/freak_manager.h"
#include "machines/front_loader.h"
#include "machines/pallet_jack.h"
#include "machines/roller.h"
#include "platform/core/registry.h"

namespace gw {

void registerMachinesScripts(Registry& r) {
    registerFrontLoader(r);
    registerBuildozer(r);
    registerPalletJack(r);
    registerFreakManager(r);
    registerCraneControllerManager(r);
    registerRoller(r);
}

} // namespace gw
