#pragma once
// Runs a play session to its end on whatever drives frames here:
//   desktop  the session's own loop; returns the exit code when the game ends
//   browser  one tick per animation frame; returns 0 at once, and the registry and session live
//            on until the game ends (past main()). The page's glue (page.js) reaches the session
//            through the functions below: the hidden-page pause and the read-only automation API.
#include <memory>

#include "platform/window/play_session.h"

namespace gw {

int runPlayLoop(std::unique_ptr<Registry> registry, const PlayOptions& options);

} // namespace gw
