/*
 * Gathers ten register functions behind one call and hands each the same registry; a further task
 * script needs both its header and its register call added here, or this call leaves it out.
 */
#include "tasks/tasks_registry.h"

#include "platform/core/registry.h"
#include "tasks/crane_hook.h"
#include "tasks/hook.h"
#include "tasks/loader.h"
#include "tasks/mixture.h"
#include "tasks/placing_objects.h"
#include "tasks/pump_filler.h"
#include "tasks/shpala_init.h"
#include "tasks/sleepers_placement.h"
#include "tasks/trailer.h"
#include "tasks/well_construction.h"

namespace gw {

void registerTasksScripts(Registry& r) {
    registerLoader(r);
    registerTrailer(r);
    registerHook(r);
    registerCraneHook(r);
    registerPlacingObjects(r);
    registerWellConstruction(r);
    registerSleepersPlacement(r);
    registerShpalaInit(r);
    registerMixture(r);
    registerPumpFiller(r);
}

} // namespace gw
