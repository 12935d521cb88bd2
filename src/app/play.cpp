// groundwork play: the game. Until the window exists it runs the start scene headless.
#include "app/play.h"

#include <cstdio>
#include <string>

#include "app/args.h"
#include "app/app_types.h"
#include "platform/core/engine.h"

namespace gw::app {

int play(int argc, char** argv) {
    gw::BootOptions boot;
    boot.contentDir = defaultContent();
    std::string dataDir;
    int frames = 600;
    bool echo = false;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i], v;
        if (a == "--content") { if (!flagValue(i, argc, argv, v)) return 2; boot.contentDir = v; }
        else if (a == "--data-dir") { if (!flagValue(i, argc, argv, v)) return 2; dataDir = v; }
        else if (a == "--frames") {
            if (!flagValue(i, argc, argv, v)) return 2;
            try { frames = std::stoi(v); } catch (...) { std::fprintf(stderr, "groundwork play: --frames needs a number\n"); return 2; }
        } else if (a == "--log") echo = true;
        else { std::fprintf(stderr, "groundwork play: unknown argument '%s'\n", a.c_str()); return 2; }
    }
    boot.dataDir = gw::SettingsStore::dataDirectory(dataDir);
    gw::Registry registry;
    gw::registerAppTypes(registry);
    gw::Engine engine(registry);
    engine.log().setEcho(echo);
    std::printf("groundwork: no window yet; running the start scene headless for %d frames\n", frames);
    if (!engine.boot(boot)) {
        for (auto& l : engine.log().lines()) std::fprintf(stderr, "%s\n", l.c_str());
        return 1;
    }
    for (int i = 0; i < frames && !engine.quitRequested(); ++i) engine.frame(1.0 / 60.0);
    std::printf("groundwork: ended in scene %s after %d frames\n", engine.sceneName().c_str(), frames);
    engine.shutdown(true);
    return 0;
}


} // namespace gw::app
