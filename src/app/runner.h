#pragma once
// The headless scenario runner (`groundwork run`): plays scenario scripts against the engine at
// fixed frames and prints one line per failed expectation, `FILE:LINE: expected ..., got ...`,
// script errors as `FILE:LINE: error: ...` (each ends its script and counts one failure), and
// last `N passed, N failed`. The language is that of scenario.h.
#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

namespace gw {

class Registry;

struct RunnerOptions {
    std::optional<std::filesystem::path> contentDir;  // --content: in place of the game's content
    std::optional<std::filesystem::path> dataDir;     // --data-dir: in place of a fresh private folder
    bool echoLog = false;                             // --log: echo the debug log to stderr
    std::filesystem::path defaultContentDir;          // the game's own content folder
};

// Runs the scripts in order, each on its own engine. Returns 0 only when no expectation failed
// and no script had an error.
int runScenarios(const Registry& registry, const RunnerOptions& options,
                 const std::vector<std::filesystem::path>& files, std::ostream& out);

} // namespace gw
