/*
 * Passes each enable callback straight on to the authored action list in managerevent.
 */
#include "scene/onenable.h"

#include "platform/core/engine.h"

namespace gw {

void onenable::onEnable() { managerevent.invoke(engine()); }

void registerOnenable(Registry& r) { r.add<onenable>("onenable").field("managerevent", &onenable::managerevent); }

} // namespace gw
