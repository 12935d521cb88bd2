#pragma once
// Small helpers for the command line of the executable.
#include <cstdio>
#include <filesystem>
#include <string>

namespace gw::app {

// The game's content folder: ./content when run from the repository, else the built-in one.
inline std::filesystem::path defaultContent() {
    if (std::filesystem::exists("content/scenes.json")) return std::filesystem::path("content");
    return std::filesystem::path(GW_CONTENT_DIR);
}

// Takes the value of a flag that needs one; false (with a message) when it is missing.
inline bool flagValue(int& i, int argc, char** argv, std::string& out) {
    if (i + 1 >= argc || argv[i + 1][0] == '-') {
        std::fprintf(stderr, "groundwork: %s needs a value\n", argv[i]);
        return false;
    }
    out = argv[++i];
    return true;
}

} // namespace gw::app
