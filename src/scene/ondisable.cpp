/*
 * Passes each disable callback straight on to the authored action list in managerevent.
 */
#include "scene/ondisable.h"

#include "platform/core/engine.h"

namespace gw {

void ondisable::onDisable() { managerevent.invoke(engine()); }

void registerOndisable(Registry& r) { r.add<ondisable>("ondisable").field("managerevent", &ondisable::managerevent); }

} // namespace gw
