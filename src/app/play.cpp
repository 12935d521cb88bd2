// groundwork play: the game in a window.
#include "app/play.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/app_types.h"
#include "app/args.h"
#include "frontend/keep_replays.h"
#include "platform/window/play_loop.h"

namespace gw::app {

namespace {

// Takes the text only if stoi used all of it and the value is above 0: "12" passes, "12x" stops
// after 2 of 3 characters and fails, "0" fails. Empty text and values too big for an int make stoi
// throw, which also counts as a failure.
bool number(const std::string& text, int& out) {
    try {
        size_t used = 0;
        out = std::stoi(text, &used);
        return used == text.size() && out > 0;
    } catch (...) {
        return false;
    }
}

} // namespace

// Reads the flags from left to right, so a repeated flag keeps its last value. A bad argument
// returns 2 before a registry is made or a window opened.
int play(int argc, char** argv) {
    gw::PlayOptions options;
    options.boot.contentDir = defaultContent();
    std::string dataDir;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i], v;
        if (a == "--content") { if (!flagValue(i, argc, argv, v)) return 2; options.boot.contentDir = v; }
        else if (a == "--data-dir") { if (!flagValue(i, argc, argv, v)) return 2; dataDir = v; }
        else if (a == "--frames") {
            if (!flagValue(i, argc, argv, v)) return 2;
            if (!number(v, options.frames)) { std::fprintf(stderr, "groundwork play: --frames needs a whole number above 0\n"); return 2; }
        } else if (a == "--screenshot") { if (!flagValue(i, argc, argv, v)) return 2; options.screenshot = v; }
        else if (a == "--scene") { if (!flagValue(i, argc, argv, v)) return 2; options.boot.startScene = v; }
        else if (a == "--mode") {
            int mode = 0;
            if (!flagValue(i, argc, argv, v)) return 2;
            // number() has already refused 0 and below, so only the upper bound is left to test.
            if (!number(v, mode) || mode > 2) { std::fprintf(stderr, "groundwork play: --mode needs 1 or 2\n"); return 2; }
            options.boot.values["mode"] = mode;
        } else if (a == "--size") {
            if (!flagValue(i, argc, argv, v)) return 2;
            // Splits at the first x: "1280x720" gives 1280 and 720. In "1280x720x2" the second
            // part is "720x2", which number() refuses.
            auto x = v.find('x');
            if (x == std::string::npos || !number(v.substr(0, x), options.width) || !number(v.substr(x + 1), options.height)) {
                std::fprintf(stderr, "groundwork play: --size needs WIDTHxHEIGHT, e.g. 1280x720\n");
                return 2;
            }
        } else if (a == "--record") { if (!flagValue(i, argc, argv, v)) return 2; options.record = v; }
        else if (a == "--log") options.echoLog = true;
        else { std::fprintf(stderr, "groundwork play: unknown argument '%s'\n", a.c_str()); return 2; }
    }
    // Tested after the loop, so that --screenshot and --frames may come in either order.
    if (!options.screenshot.empty() && options.frames <= 0) {
        std::fprintf(stderr, "groundwork play: --screenshot needs --frames N\n");
        return 2;
    }
    options.boot.dataDir = gw::SettingsStore::dataDirectory(dataDir);
    options.saveReplayControl = "/MainCanvas/InPlay/Pause";      // a long press on the pause button saves a replay
    options.keepReplaysSetting = gw::kKeepReplaysKey;            // the pause panel's "Keep replays"
    options.levelScene = "GamePlay";
    // On the heap because the play loop takes the registry over; the types must be registered
    // before it is moved away.
    auto registry = std::make_unique<gw::Registry>();
    gw::registerAppTypes(*registry);
    return gw::runPlayLoop(std::move(registry), options);
}

} // namespace gw::app
