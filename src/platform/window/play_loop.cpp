#include "platform/window/play_loop.h"

#include "platform/core/registry.h"

#ifdef __EMSCRIPTEN__
#include <cstdio>
#include <string>

#include <emscripten.h>

#include "platform/core/settings_store.h"
#endif

namespace gw {

#ifndef __EMSCRIPTEN__

int runPlayLoop(std::unique_ptr<Registry> registry, const PlayOptions& options) {
    return runPlaySession(*registry, options);
}

#else

namespace {

// What lives from the first frame to the last.
struct BrowserRun {
    std::unique_ptr<Registry> registry;
    std::unique_ptr<PlaySession> session;
    const SettingsStore* syncedStore = nullptr;
    unsigned syncedWrites = 0;
};

// The settings store's writes reach IndexedDB only through an explicit sync: after each frame
// that wrote the settings file (or opened a new store, which may have set a corrupt file
// aside), the page syncs the data folder.
void syncAfterWrites(BrowserRun& run) {
    const SettingsStore& store = run.session->engine().store();
    if (&store == run.syncedStore && store.writes() == run.syncedWrites) return;
    run.syncedStore = &store;
    run.syncedWrites = store.writes();
    EM_ASM({ if (Module.gwSync) Module.gwSync(); });
}

void frame(void* arg) {
    auto* run = static_cast<BrowserRun*>(arg);
    bool going = run->session->tick();
    syncAfterWrites(*run);
    if (going) return;
    emscripten_cancel_main_loop();
    int code = run->session->finish();
    syncAfterWrites(*run);
    EM_ASM({ if (Module.gwEnded) Module.gwEnded($0); }, code);
    delete run;
}

} // namespace

int runPlayLoop(std::unique_ptr<Registry> registry, const PlayOptions& options) {
    auto* run = new BrowserRun{std::move(registry), nullptr};
    PlayOptions browser = options;
    browser.selfPaced = false;
    run->session = std::make_unique<PlaySession>(*run->registry, browser);
    if (!run->session->start()) {
        int code = run->session->finish();
        EM_ASM({ if (Module.gwEnded) Module.gwEnded($0); }, code);
        delete run;
        return code;
    }
    // The page's glue calls back into this session by its address.
    EM_ASM({ if (Module.gwStarted) Module.gwStarted($0); }, run->session.get());
    emscripten_set_main_loop_arg(frame, run, 0, false);
    return 0;
}

#endif

} // namespace gw
