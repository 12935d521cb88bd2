#include "tasks/tasks_registry.h"

#include "platform/core/registry.h"

namespace gw {

void registerTasksScripts(Registry& r) {
    (void)r;
}

} // namespace gw
