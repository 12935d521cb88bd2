/*
 * Clears Assigned at start, replacing any value authored for that field.
 */
#include "scene/ponit.h"

#include "platform/core/engine.h"

namespace gw {

void Ponit::start() { Assigned = false; }

void registerPonit(Registry& r) { r.add<Ponit>("Ponit").field("Assigned", &Ponit::Assigned); }

} // namespace gw
