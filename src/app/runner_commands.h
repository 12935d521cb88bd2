#pragma once
// The command table of the scenario language: one row per command, read by the parser (the
// name and the argument pattern it checks, the usage its errors quote) and by the runner (the
// action it runs, or the expectation it checks and counts). A new command is one new row here.
#include <string>
#include <vector>

#include "app/scenario.h"

namespace gw {

namespace runner {
class ScriptRun;
struct Outcome;
} // namespace runner

namespace scenario {

struct CommandRow {
    using Action = void (runner::ScriptRun::*)(const Command&);
    using Expectation = runner::Outcome (runner::ScriptRun::*)(const Command&);

    const char* name;                  // with its sub-command words: "store int", "expect field"
    std::vector<ArgKind> args;         // the argument pattern, in order
    const char* usage;                 // the arguments as an error message shows them
    bool tolerance = false;            // a trailing ~TOL is allowed
    Action act = nullptr;              // an action: set up, pass time or act ...
    Expectation expect = nullptr;      // ... or an expectation (names start with "expect ")
};

// Every command, `until` included (its line is read apart: `until EXPECTATION within S`).
const std::vector<CommandRow>& commandTable();

// The row of that name; nullptr when there is none.
const CommandRow* findCommand(const std::string& name);

} // namespace scenario
} // namespace gw
