#pragma once
// The rendering benchmarks' GL: an offscreen window (Mesa's llvmpipe with two threads unless the
// environment says otherwise) with the renderer on it. False, with the benchmark marked as
// skipped, when no GL context can be had.
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/render/renderer.h"
#include "platform/window/sdl_window.h"

namespace gw::bench {

inline bool openOffscreenRenderer(benchmark::State& state, SdlWindow& window, Renderer& renderer) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    WindowOptions wo;
    wo.allowOffscreen = true;
    std::string error;
    if (!window.open(wo, &error) || !renderer.init(GlslTarget::Desktop330, &error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

} // namespace gw::bench
