// groundwork: play the game, run scenario scripts headless, check a content folder, play the demo.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/args.h"
#include "app/demo.h"
#include "app/layout_check.h"
#include "app/play.h"
#include "app/replay.h"
#include "app/runner.h"
#include "app/app_types.h"
#include "platform/core/engine.h"
#include "platform/core/scene_loader.h"

namespace fs = std::filesystem;

namespace {

// Gives back 2 so that a caller can write `return usage();`. A command line that can't be read
// thus exits with 2, while a check that finds something exits with 1.
int usage() {
    std::fprintf(stderr,
                 "usage: groundwork play [--content DIR] [--data-dir DIR] [--frames N] [--screenshot FILE]\n"
                 "                       [--scene NAME] [--mode 1|2] [--size WxH] [--log] [--record FILE]\n"
                 "       groundwork run [--content DIR] [--data-dir DIR] [--log] FILE.scn...\n"
                 "       groundwork check [--layout] [CONTENT_DIR]\n"
                 "       groundwork demo [--level M:N] [--headless [--audio-out FILE.wav]] [--view] [--size WxH] [--content DIR] [--data-dir DIR] [--log] [--record FILE]\n"
                 "       groundwork replay FILE [--headless] [--speed K] [--content DIR]\n");
    return 2;
}

using gw::app::defaultContent;

// `--layout` counts only directly after `check`, and it moves the folder from argv[2] to argv[3].
// So `check DIR` has argc 3 and `check --layout DIR` has argc 4, while `check DIR --layout` gets
// the usage text.
int check(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[2], "--layout") == 0) {
        if (argc > 4) return usage();
        gw::Registry registry;
        gw::registerAppTypes(registry);
        // The count of findings is not used as the exit code: 3 findings and the -1 for unreadable
        // content both become 1, and just 0 stays 0.
        return gw::app::checkLayout(registry, argc == 4 ? fs::path(argv[3]) : defaultContent(), std::cout) == 0 ? 0 : 1;
    }
    if (argc > 3) return usage();
    fs::path dir = argc == 3 ? fs::path(argv[2]) : defaultContent();
    gw::Registry registry;
    gw::registerAppTypes(registry);
    auto errors = gw::SceneLoader::check(registry, dir);
    for (auto& e : errors) std::printf("%s\n", e.c_str());
    if (errors.empty()) std::printf("%s: no errors\n", dir.string().c_str());
    return errors.empty() ? 0 : 1;
}

// The default content folder goes into the options before the arguments are parsed. The exit code
// is whatever runScenarios returns.
int run(int argc, char** argv) {
    gw::RunnerOptions options;
    options.defaultContentDir = defaultContent();
    std::vector<fs::path> files;
    if (!gw::app::parseRunArgs(argc, argv, options, files)) return usage();
    gw::Registry registry;
    gw::registerAppTypes(registry);
    return gw::runScenarios(registry, options, files, std::cout);
}

} // namespace

// Each command gets the whole argv, so its own arguments start at index 2.
int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string cmd = argv[1];
    if (cmd == "check") return check(argc, argv);
    if (cmd == "run") return run(argc, argv);
    if (cmd == "play") return gw::app::play(argc, argv);
    if (cmd == "demo") return gw::app::demo(argc, argv, std::cout);
    if (cmd == "replay") return gw::app::replay(argc, argv, std::cout);
    return usage();
}
