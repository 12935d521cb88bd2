#pragma once
// Small helpers for the command line of the executable.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/runner.h"

namespace gw::app {

// The game's content folder: ./content when run from the repository, else the built-in one.
inline std::filesystem::path defaultContent() {
    if (std::filesystem::exists("content/scenes.json")) return std::filesystem::path("content");
    return std::filesystem::path(GW_CONTENT_DIR);
}

// A word that is another flag, not a value ("-5" is a value, "--log" is not).
inline bool isFlag(const char* word) {
    return word[0] == '-' && !(word[1] >= '0' && word[1] <= '9');
}

// Takes the value of a flag that needs one; false (with a message) when it is missing.
inline bool flagValue(int& i, int argc, char** argv, std::string& out) {
    if (i + 1 >= argc || isFlag(argv[i + 1])) {
        std::fprintf(stderr, "groundwork: %s needs a value\n", argv[i]);
        return false;
    }
    out = argv[++i];
    return true;
}

// A whole number written in decimal digits (a leading '-' allowed) and nothing else, within
// [min, max]; nullopt otherwise ("3x", " 3", "+3", "1e3" and "" are not numbers).
inline std::optional<int> wholeNumber(std::string_view text, int min, int max) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || at != end || value < min || value > max) return std::nullopt;
    return value;
}

// `groundwork run [--content DIR] [--data-dir DIR] [--log] FILE.scn...` from argv[2] on: the
// options and the scripts; false (a message on stderr) for an unknown flag, a flag without its
// value or no script at all.
inline bool parseRunArgs(int argc, char** argv, RunnerOptions& options, std::vector<std::filesystem::path>& files) {
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i], v;
        if (a == "--content") { if (!flagValue(i, argc, argv, v)) return false; options.contentDir = v; }
        else if (a == "--data-dir") { if (!flagValue(i, argc, argv, v)) return false; options.dataDir = v; }
        else if (a == "--log") options.echoLog = true;
        else if (isFlag(argv[i])) { std::fprintf(stderr, "groundwork run: unknown flag '%s'\n", a.c_str()); return false; }
        else files.push_back(a);
    }
    return !files.empty();
}

} // namespace gw::app
