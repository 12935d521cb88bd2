/*
 * Requests the main menu scene from start and keeps no state.
 */
#include "flow/splash_load.h"

#include "platform/core/engine.h"

namespace gw {

void SplashLoad::start() { engine().loadScene("MainMenu"); }

void registerSplashLoad(Registry& r) { r.add<SplashLoad>("SplashLoad"); }

} // namespace gw
