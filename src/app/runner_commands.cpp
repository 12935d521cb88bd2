/*
 * Holds the scenario language as data and finds a command's row by its full name. Each row pairs
 * an argument pattern and usage text with a ScriptRun member function, set either as the action or
 * as the expectation, the other pointer staying null. ScriptRun calls through that pointer and
 * throws a ScriptError when the one it needs is null. Several rows share a handler, which tells
 * them apart by the command's name, so a renamed row needs the same change in its handler's
 * comparisons.
 */
#include "app/runner_commands.h"

#include "app/runner_script.h"

namespace gw::scenario {

// The argument pattern is a contract with the handler, which reads its arguments by index without
// checking how many there are: `drag-to` lists a path and two numbers, and dragTo reads
// args[1].number and args[2].number. A changed pattern therefore needs a changed handler. The kind
// matters as well, since handlers read one particular member of an argument, such as text, number,
// flag or value. `until` lists only its seconds; the expectation it waits for arrives apart, in
// the command's expectation list. A tolerance is allowed just where the handler reads it: on
// field, time and the four vector rows.
const std::vector<CommandRow>& commandTable() {
    using K = ArgKind;
    using S = runner::ScriptRun;
    // name, arguments, usage, ~TOL allowed, action, expectation
    static const std::vector<CommandRow> table = {
        {"content", {K::Word}, "DIR", false, &S::content, nullptr},
        {"data fresh", {}, "", false, &S::dataFresh, nullptr},
        {"store int", {K::Word, K::Int}, "KEY N", false, &S::store, nullptr},
        {"store float", {K::Word, K::Number}, "KEY X", false, &S::store, nullptr},
        {"store delete", {K::Word}, "KEY", false, &S::store, nullptr},
        {"store delete-all", {}, "", false, &S::store, nullptr},
        {"seed", {K::Count}, "N", false, &S::seed, nullptr},
        {"fps", {K::Rate}, "N", false, &S::fps, nullptr},
        {"mode", {K::Int}, "N", false, &S::mode, nullptr},
        {"start", {K::OptWord}, "[SCENE]", false, &S::start, nullptr},
        {"restart", {}, "", false, &S::restart, nullptr},
        {"kill", {}, "", false, &S::kill, nullptr},
        {"frames", {K::Count}, "N", false, &S::frames, nullptr},
        {"wait", {K::Seconds}, "S", false, &S::wait, nullptr},
        {"until", {K::Seconds}, "EXPECTATION within S", false, &S::until, nullptr},
        {"click", {K::Path}, "PATH", false, &S::click, nullptr},
        {"press", {K::Path}, "PATH", false, &S::press, nullptr},
        {"release", {K::Path}, "PATH", false, &S::release, nullptr},
        {"axis", {K::Word, K::Number}, "NAME X", false, &S::axis, nullptr},
        {"tap", {K::Path}, "PATH", false, &S::tap, nullptr},
        {"drag", {K::Path, K::Path}, "PATH TARGET", false, &S::drag, nullptr},
        {"drag-to", {K::Path, K::Number, K::Number}, "PATH X Y", false, &S::dragTo, nullptr},
        {"call", {K::Path, K::Member, K::Values}, "PATH Type.operation [VALUE...]", false, &S::call, nullptr},
        {"particle-hit", {K::Path, K::Path}, "PARTICLES_PATH PATH", false, &S::particleHit, nullptr},
        {"move", {K::Path, K::Number, K::Number, K::Number}, "PATH X Y Z", false, &S::move, nullptr},
        {"turn", {K::Path, K::Number, K::Number, K::Number}, "PATH X Y Z", false, &S::turn, nullptr},
        {"set", {K::Path, K::Member, K::Value}, "PATH Type.field VALUE", false, &S::set, nullptr},
        {"activate", {K::Path}, "PATH", false, &S::activate, nullptr},
        {"deactivate", {K::Path}, "PATH", false, &S::activate, nullptr},
        {"timescale", {K::Number}, "X", false, &S::timescale, nullptr},
        {"print log", {}, "", false, &S::printLog, nullptr},
        {"print", {K::Path}, "PATH|log", false, &S::printNode, nullptr},

        {"expect scene", {K::Word}, "NAME", false, nullptr, &S::expectScene},
        {"expect active", {K::Path, K::Bool}, "PATH true|false", false, nullptr, &S::expectActive},
        {"expect exists", {K::Path, K::Bool}, "PATH true|false", false, nullptr, &S::expectExists},
        {"expect field", {K::Path, K::Member, K::Value}, "PATH Type.field VALUE [~TOL]", true, nullptr, &S::expectField},
        {"expect text", {K::Path, K::Word}, "PATH \"S\"", false, nullptr, &S::expectText},
        {"expect tag", {K::Path, K::Word}, "PATH \"S\"", false, nullptr, &S::expectTag},
        {"expect parent", {K::Path, K::PathOrNull}, "PATH PATH2|null", false, nullptr, &S::expectParent},
        {"expect children", {K::Path, K::Count}, "PATH N", false, nullptr, &S::expectChildren},
        {"expect named", {K::Word, K::Count}, "NAME N", false, nullptr, &S::expectNamed},
        {"expect position", {K::Path, K::Number, K::Number, K::Number}, "PATH X Y Z [~TOL]", true, nullptr, &S::expectVector},
        {"expect local-position", {K::Path, K::Number, K::Number, K::Number}, "PATH X Y Z [~TOL]", true, nullptr, &S::expectVector},
        {"expect euler", {K::Path, K::Number, K::Number, K::Number}, "PATH X Y Z [~TOL]", true, nullptr, &S::expectVector},
        {"expect scale", {K::Path, K::Number, K::Number, K::Number}, "PATH X Y Z [~TOL]", true, nullptr, &S::expectVector},
        {"expect store int", {K::Word, K::Int}, "KEY N", false, nullptr, &S::expectStore},
        {"expect store float", {K::Word, K::Number}, "KEY X", false, nullptr, &S::expectStore},
        {"expect store absent", {K::Word}, "KEY", false, nullptr, &S::expectStore},
        {"expect disk int", {K::Word, K::Int}, "KEY N", false, nullptr, &S::expectDisk},
        {"expect disk float", {K::Word, K::Number}, "KEY X", false, nullptr, &S::expectDisk},
        {"expect disk absent", {K::Word}, "KEY", false, nullptr, &S::expectDisk},
        {"expect log", {K::Word}, "\"LINE\"", false, nullptr, &S::expectLog},
        {"expect log-count", {K::Word, K::Count}, "\"LINE\" N", false, nullptr, &S::expectLogCount},
        {"expect no-log", {K::Word}, "\"LINE\"", false, nullptr, &S::expectNoLog},
        {"expect timescale", {K::Number}, "X", false, nullptr, &S::expectTimescale},
        {"expect mode", {K::Int}, "N", false, nullptr, &S::expectMode},
        {"expect time", {K::Number}, "X [~TOL]", true, nullptr, &S::expectTime},
        {"expect audio-paused", {K::Bool}, "true|false", false, nullptr, &S::expectAudioPaused},
        {"expect sky", {K::Word}, "NAME", false, nullptr, &S::expectSky},
        {"expect ads", {K::Word, K::Count}, "OPERATION N", false, nullptr, &S::expectAds},
        {"expect links", {K::Count}, "N", false, nullptr, &S::expectLinks},
        {"expect quit", {K::Bool}, "true|false", false, nullptr, &S::expectQuit},
        {"expect anchor", {K::PathOrNull}, "PATH|null", false, nullptr, &S::expectRigTarget},
        {"expect follow", {K::PathOrNull}, "PATH|null", false, nullptr, &S::expectRigTarget},
    };
    // The table is a local static, built on the first call and never changed afterwards, so a
    // pointer to one of its rows stays valid until the program ends. Returning a copy would break
    // findCommand, which hands out addresses of rows in it.
    return table;
}

// The whole name must match, sub-command words included: "store int" finds a row and "store" alone
// finds none, while "print" and "print log" are two separate rows. Because the comparison is
// exact, the order of the rows does not affect the result. An empty name is harmless: its name[0]
// is the terminating null character, which begins no row's name, so the search falls through.
const CommandRow* findCommand(const std::string& name) {
    // The first letter sorts out nearly every row before a full compare (and its length count).
    for (const CommandRow& row : commandTable())
        if (row.name[0] == name[0] && name == row.name) return &row;
    // Not an error in itself: ScriptRun's execute and evaluate check for null and report the
    // command as not supported.
    return nullptr;
}

} // namespace gw::scenario
