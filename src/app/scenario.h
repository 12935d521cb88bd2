#pragma once
// Scenario scripts: the parser. A script is read whole into commands, each checked against the
// argument pattern of its row in the command table (runner_commands.h), so a typo or a bad
// argument is reported before anything runs.
//
// Lines: one command each; `#` at the start of a word starts a comment (`Box#1` is a name);
// words are separated by blanks; "double quotes" hold blanks, with \" and \\ inside; a list
// `[V V ...]` is one word even with blanks inside and may nest, at most 64 deep. Inside a list,
// commas separate elements as blanks do, so JSON lists (`[0,0]`, `["a", "b"]`) read as lists.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gw::scenario {

using Json = nlohmann::json;

// One word of a line as written.
struct Token {
    std::string text;       // the word; a quoted string without its quotes and escapes; a list with its brackets
    bool quoted = false;    // written in double quotes
    bool list = false;      // written as [ ... ]
};

// A line's words, or why they could not be read.
struct TokenizedLine {
    std::vector<Token> tokens;
    std::string error;      // non-empty: the line is malformed
};

// Splits one line into words; a comment ends it.
TokenizedLine tokenize(const std::string& line);

// A VALUE as JSON: a number, true, false, null, a quoted string, a bare word (a string; a PATH
// is one), or a list [V ...] (recursively). Returns nullopt with *error for a malformed list.
std::optional<Json> parseValue(const Token& token, std::string* error = nullptr);

// A number word ("3", "-0.5", "1e3"); nullopt for anything else.
std::optional<double> parseNumber(const std::string& word);

// The kinds of argument a command's pattern is made of.
enum class ArgKind {
    Path,        // an absolute node path
    PathOrNull,  // a path, or `null`
    Word,        // any single word or quoted string (names, keys, folders, text)
    OptWord,     // a Word that may be left out (last only)
    Int,         // a whole number
    Count,       // a whole number >= 0
    Number,      // a number
    Seconds,     // a number >= 0
    Rate,        // a number > 0
    Bool,        // true or false
    Member,      // Type.field
    Value,       // a VALUE
    Values,      // the rest of the line, VALUEs (may be none)
};

struct CommandRow;                     // a row of the command table (runner_commands.h)

// A checked argument of a command.
struct Arg {
    std::string text;       // the word as a string (paths, names, keys, text)
    double number = 0;      // numeric arguments
    bool flag = false;      // true/false arguments
    Json value;             // VALUE arguments
    bool isNull = false;    // PATH|null arguments that were `null`
};

// A checked command. `name` includes its sub-command words ("store int", "expect field").
struct Command {
    int line = 0;                       // 1-based line in the script
    std::string name;
    const CommandRow* row = nullptr;   // its row in the command table
    std::vector<Arg> args;              // in the order of the command's pattern; optional ones may be missing
    std::optional<double> tolerance;    // `~TOL` where the command allows it
    std::vector<Command> expectation;   // `until`: the one expectation it waits for
    std::string source;                 // the line as written, without comment and outer blanks
    // The expectation as a failure line restates it: the source without `expect` / `until`.
    std::string restated;
    bool isExpectation() const { return name.rfind("expect ", 0) == 0; }
};

struct ParseError {
    int line = 0;
    std::string message;
};

struct Script {
    std::vector<Command> commands;
    std::optional<ParseError> error;    // the first bad line; then commands is empty
};

// Reads a whole script. Blank and comment-only lines are skipped.
Script parseScript(const std::string& text);

} // namespace gw::scenario
