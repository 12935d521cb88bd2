/*
 * Passes the start callback straight on to the authored action list in managerevent.
 */
#include "scene/onstart.h"

#include "platform/core/engine.h"

namespace gw {

void onstart::start() { managerevent.invoke(engine()); }

void registerOnstart(Registry& r) { r.add<onstart>("onstart").field("managerevent", &onstart::managerevent); }

} // namespace gw
