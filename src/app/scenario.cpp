/*
 * Turns the text of a scenario script into checked commands, stopping at the first bad line.
 * parseScript takes one line at a time: the line is split into words, the leading words pick a row
 * of the command table, and the remaining words are checked against that row's argument kinds.
 * List words keep their raw text during splitting and are taken apart later, when a value is
 * needed, by running the same splitter on their inside. Errors travel back as plain strings, and
 * parseScript adds the line number. Nothing is shared between calls, so each result depends on the
 * text and the command table alone.
 */
#include "app/scenario.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "app/runner_commands.h"

namespace gw::scenario {

namespace {

// parseValue calls itself once per nesting level, so this limit, enforced by readList on the
// outermost list, also bounds that recursion. The 65th open bracket is refused.
constexpr int kMaxListNesting = 64;

// Counting '\r' as a blank lets scripts with CRLF line ends parse, since getline leaves that
// character at the end of the line.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads a quoted string starting at line[i] == '"'; i ends past the closing quote.
bool readQuoted(const std::string& line, size_t& i, std::string& out, std::string& error) {
    // Steps over the opening quote, which the caller has already seen. Text is appended to out
    // unescaped, so `"a\"b"` gives a"b; a backslash before any other character is an error rather
    // than being kept.
    ++i;
    while (i < line.size()) {
        char c = line[i];
        if (c == '"') { ++i; return true; }
        if (c == '\\') {
            if (i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                out += line[i + 1];
                i += 2;
                continue;
            }
            error = "a backslash in a string must be \\\" or \\\\";
            return false;
        }
        out += c;
        ++i;
    }
    error = "unterminated string (a \" is missing)";
    return false;
}

// Reads a list starting at line[i] == '['; out holds the list with its brackets.
bool readList(const std::string& line, size_t& i, std::string& out, std::string& error) {
    int depth = 0;
    while (i < line.size()) {
        char c = line[i];
        // A string inside the list is skipped as a unit, so brackets in it do not change the
        // depth: `["a]" b]` ends at its last bracket. The slice is copied with quotes and escapes
        // intact because parseValue will split this text again.
        if (c == '"') {
            size_t start = i;
            std::string ignored;
            if (!readQuoted(line, i, ignored, error)) return false;
            out += line.substr(start, i - start);
            continue;
        }
        out += c;
        ++i;
        if (c == '[' && ++depth > kMaxListNesting) {
            error = "lists nested more than " + std::to_string(kMaxListNesting) + " deep";
            return false;
        }
        // Only the bracket that brings the depth back to zero ends the list; in `[[1] 2]` the
        // first ] lowers it from 2 to 1 and reading goes on.
        if (c == ']' && --depth == 0) return true;
    }
    error = "unterminated list (a ] is missing)";
    return false;
}

// The words of a line (comments = true) or of a list's inside (false: commas separate
// elements too, so that a list may be written as in JSON).
TokenizedLine tokenizeWords(const std::string& line, bool comments) {
    TokenizedLine result;
    const bool inList = !comments;
    auto separates = [&](char c) { return isBlank(c) || (inList && c == ','); };
    size_t i = 0;
    while (i < line.size()) {
        // Runs of separators are skipped together, so `[1,,2]` has two elements, not an empty one
        // in the middle.
        if (separates(line[i])) { ++i; continue; }
        if (comments && line[i] == '#') break;
        Token t;
        std::string error;
        if (line[i] == '"') {
            t.quoted = true;
            if (!readQuoted(line, i, t.text, error)) { result.error = error; return result; }
        } else if (line[i] == '[') {
            t.list = true;
            if (!readList(line, i, t.text, error)) { result.error = error; return result; }
        } else {
            while (i < line.size() && !separates(line[i])) t.text += line[i++];
        }
        // Refuses `"a"b` and `[1][2]`, which would otherwise read as two words with no blank
        // between them. In a list a comma passes too, as in `["a","b"]`.
        if (i < line.size() && !separates(line[i]) && (t.quoted || t.list)) {
            result.error = std::string("a blank must follow the closing ") + (t.quoted ? "quote" : "bracket");
            return result;
        }
        result.tokens.push_back(std::move(t));
    }
    return result;
}

// A decimal number as written in scripts: [+-] digits [. digits] [e [+-] digits].
bool looksNumeric(const std::string& w) {
    // The whole word must match, and digits are counted on both sides of the point together: `.5`
    // and `5.` pass, while `.`, `1e` and `3x` do not.
    size_t i = 0;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    size_t digits = 0;
    while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) { ++i; ++digits; }
    if (i < w.size() && w[i] == '.') {
        ++i;
        while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) { ++i; ++digits; }
    }
    if (digits == 0) return false;
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) { ++i; ++expDigits; }
        if (expDigits == 0) return false;
    }
    return i == w.size();
}

// Judged by spelling, not by value: `3.0` and `1e3` are not whole even though their values are. It
// does not check for digits, so callers pair it with parseNumber.
bool isWholeWord(const std::string& w) { return w.find_first_of(".eE") == std::string::npos; }

// ---- reading a command against its row of the command table ---------------------------

using Kind = ArgKind;

// The row named by the longest run of leading bare words (up to three), and how many words
// its name took.
const CommandRow* findPattern(const std::vector<Token>& tokens, size_t& nameWords) {
    // Tries one, two, then three words, and a later match replaces an earlier one. A miss does not
    // stop the search, so "store int" is found whether or not "store" is a row itself. nameWords
    // is written only on a match.
    std::string name;
    const CommandRow* best = nullptr;
    for (size_t n = 0; n < tokens.size() && n < 3; ++n) {
        // Names are made of bare words, so a quoted word or a list ends the name and can only be
        // an argument.
        if (tokens[n].quoted || tokens[n].list) break;
        name += (n ? " " : "") + tokens[n].text;
        if (const CommandRow* row = findCommand(name)) { best = row; nameWords = n + 1; }
    }
    return best;
}

// Completes "expected ..., got ..." in buildCommand's error, so each text must read as a noun
// phrase and match what readArg accepts for that kind.
std::string describe(Kind k) {
    switch (k) {
    case Kind::Path: return "a node path starting with /";
    case Kind::PathOrNull: return "a node path starting with / or null";
    case Kind::Word: case Kind::OptWord: return "a word or a quoted string";
    case Kind::Int: return "a whole number";
    case Kind::Count: return "a whole number >= 0";
    case Kind::Number: return "a number within the range of a float";
    case Kind::Seconds: return "a number of seconds >= 0 within the range of a float";
    case Kind::Rate: return "a number > 0 within the range of a float";
    case Kind::Bool: return "true or false";
    case Kind::Member: return "Type.name";
    case Kind::Value: case Kind::Values: return "a value";
    }
    return "?";
}

// Quoted words count too, which is how a path containing blanks can be written.
bool isPath(const Token& t) { return !t.list && !t.text.empty() && t.text[0] == '/'; }
// Quoting takes away a word's special meaning: `"null"`, `"true"` and `"within"` in quotes are
// ordinary strings.
bool isBare(const Token& t, const char* word) { return !t.quoted && !t.list && t.text == word; }

// Checks one word against its kind and fills arg; false = it does not fit.
bool readArg(Kind kind, const Token& t, Arg& arg, std::string& error) {
    // Set for each kind before any check, so the word stays available as written. On a false
    // return arg may be partly filled, and the callers drop it.
    arg.text = t.text;
    switch (kind) {
    case Kind::Path:
        return isPath(t);
    case Kind::PathOrNull:
        if (isBare(t, "null")) { arg.isNull = true; return true; }
        return isPath(t);
    case Kind::Word:
    case Kind::OptWord:
        return !t.list;
    case Kind::Int:
    case Kind::Count: {
        if (t.quoted || t.list || !isWholeWord(t.text)) return false;
        auto n = parseNumber(t.text);
        // The range is tested on the double, before anything narrows it to int; a double holds
        // each 32-bit int exactly, so the limits themselves are accepted.
        if (!n || *n < INT_MIN || *n > INT_MAX || (kind == Kind::Count && *n < 0)) return false;
        arg.number = *n;
        return true;
    }
    case Kind::Number:
    case Kind::Seconds:
    case Kind::Rate: {
        if (t.quoted || t.list) return false;
        auto n = parseNumber(t.text);
        // The value stays a double but must fit a float: `1e39` is refused. Seconds may be 0, Rate
        // may not.
        if (!n || std::fabs(*n) > std::numeric_limits<float>::max() || (kind == Kind::Seconds && *n < 0) || (kind == Kind::Rate && *n <= 0))
            return false;
        arg.number = *n;
        return true;
    }
    case Kind::Bool:
        if (isBare(t, "true")) { arg.flag = true; return true; }
        return isBare(t, "false");
    case Kind::Member: {
        if (t.quoted || t.list) return false;
        auto dot = t.text.find('.');
        // Exactly one dot, with text on both sides: `Type.name` passes, `.name`, `Type.` and
        // `A.b.c` do not. Only the shape is checked here, not whether the type or member exists.
        return dot != std::string::npos && dot > 0 && dot + 1 < t.text.size() && t.text.find('.', dot + 1) == std::string::npos;
    }
    case Kind::Value:
    case Kind::Values: {
        // The one kind of argument that explains its own failure through error; for the others the
        // caller's message comes from describe.
        auto v = parseValue(t, &error);
        if (!v) return false;
        arg.value = *v;
        return true;
    }
    }
    return false;
}

// The command a line's words name, with its arguments checked.
std::optional<Command> buildCommand(std::vector<Token> tokens, std::string& error) {
    // Needs at least one token, since tokens[0] is read when no row matches. parseScript skips
    // empty lines and buildUntil puts "expect" in front, so both callers meet this.
    size_t nameWords = 0;
    const CommandRow* p = findPattern(tokens, nameWords);
    if (!p) {
        std::string words = tokens[0].text;
        if (tokens[0].text == "expect" || tokens[0].text == "store" || tokens[0].text == "data")
            if (tokens.size() > 1) words += " " + tokens[1].text;
        if (tokens[0].text == "expect" && tokens.size() > 1 && tokens[1].text == "store" && tokens.size() > 2)
            words += " " + tokens[2].text;
        error = "unknown command '" + words + "'";
        return std::nullopt;
    }
    Command cmd;
    cmd.name = p->name;
    cmd.row = p;
    std::vector<Token> args(tokens.begin() + static_cast<long>(nameWords), tokens.end());
    // The tolerance is taken off the end before the arguments are matched, otherwise a Values
    // argument would swallow it. `~0.01` gives 0.01 and `~x` is an error, but a lone `~` or a
    // quoted `"~1"` stays an ordinary argument.
    if (p->tolerance && !args.empty()) {
        const Token& last = args.back();
        if (!last.quoted && !last.list && last.text.size() > 1 && last.text[0] == '~') {
            auto tol = parseNumber(last.text.substr(1));
            if (!tol || *tol < 0) {
                error = "'" + cmd.name + "': the tolerance must be ~ and a number >= 0, got '" + last.text + "'";
                return std::nullopt;
            }
            cmd.tolerance = *tol;
            args.pop_back();
        }
    }
    const std::string usage = "usage: " + cmd.name + (*p->usage ? " " : "") + p->usage;
    size_t ai = 0;
    for (Kind kind : p->args) {
        // Takes all remaining words into a single Arg holding a JSON array, which is empty when no
        // words are left. A kind placed after it would find nothing to read.
        if (kind == Kind::Values) {
            Arg list;
            list.value = Json::array();
            for (; ai < args.size(); ++ai) {
                Arg one;
                std::string why;
                if (!readArg(kind, args[ai], one, why)) {
                    error = "'" + cmd.name + "': bad value '" + args[ai].text + "'" + (why.empty() ? "" : ": " + why);
                    return std::nullopt;
                }
                list.value.push_back(one.value);
            }
            cmd.args.push_back(std::move(list));
            continue;
        }
        if (ai >= args.size()) {
            // No placeholder is pushed for a missing optional word, so cmd.args comes out shorter
            // and its size must be checked before that argument is read.
            if (kind == Kind::OptWord) continue;
            error = "'" + cmd.name + "' needs more arguments (" + usage + ")";
            return std::nullopt;
        }
        Arg arg;
        std::string why;
        if (!readArg(kind, args[ai], arg, why)) {
            error = "'" + cmd.name + "': expected " + describe(kind) + ", got '" + args[ai].text + "'" +
                    (why.empty() ? "" : " (" + why + ")") + " (" + usage + ")";
            return std::nullopt;
        }
        cmd.args.push_back(std::move(arg));
        ++ai;
    }
    // Each word has to be used by some kind; a surplus one is an error instead of being ignored.
    if (ai < args.size()) {
        error = "'" + cmd.name + "': unexpected '" + args[ai].text + "' (" + usage + ")";
        return std::nullopt;
    }
    return cmd;
}

// `until [expect] EXPECTATION within S`
std::optional<Command> buildUntil(const std::vector<Token>& tokens, std::string& error) {
    size_t n = tokens.size();
    // Four words is the least possible: `until`, one word of expectation, `within` and the
    // seconds. The last two are found from the end, so the expectation may have any length.
    if (n < 4 || !isBare(tokens[n - 2], "within")) {
        error = "'until' needs an expectation and 'within S' (usage: until EXPECTATION within S)";
        return std::nullopt;
    }
    Command cmd;
    cmd.name = "until";
    cmd.row = findCommand("until");
    Arg seconds;
    if (!readArg(Kind::Seconds, tokens[n - 1], seconds, error)) {
        error = "'until': expected a number of seconds >= 0 after 'within', got '" + tokens[n - 1].text + "'";
        return std::nullopt;
    }
    // The time limit is args[0] of the command; the expectation goes into its own list below.
    cmd.args.push_back(seconds);
    std::vector<Token> inner(tokens.begin() + 1, tokens.end() - 2);
    // `until scene Main within 5` leaves `scene Main`, which becomes `expect scene Main` and is
    // then checked like a line of its own. A tolerance written before `within` is last in these
    // words, so buildCommand still finds it.
    if (!isBare(inner[0], "expect")) inner.insert(inner.begin(), Token{"expect", false, false});
    auto expectation = buildCommand(inner, error);
    if (!expectation) return std::nullopt;
    cmd.expectation.push_back(std::move(*expectation));
    return cmd;
}

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The source without its leading word and, if present, a following `expect`.
std::string restate(const std::string& source) {
    auto skipWord = [&](size_t i) {
        while (i < source.size() && !isBlank(source[i])) ++i;
        while (i < source.size() && isBlank(source[i])) ++i;
        return i;
    };
    // Both `until expect scene Main within 5` and `until scene Main within 5` become `scene Main
    // within 5`. The test after "expect" makes sure it is a complete word.
    size_t i = skipWord(0);
    if (source.compare(0, 5, "until") == 0 && source.compare(i, 6, "expect") == 0 &&
        (i + 6 == source.size() || isBlank(source[i + 6])))
        i = skipWord(i);
    return source.substr(i);
}

// The line up to its comment.
std::string withoutComment(const std::string& line, const TokenizedLine& t) {
    if (t.tokens.empty()) return "";
    // Re-scan: a '#' that starts a word outside quotes and lists ends the line.
    size_t i = 0;
    // A '#' counts only where a word begins, the rule tokenizeWords follows, so `Box#1` keeps its
    // tail.
    bool wordStart = true;
    while (i < line.size()) {
        char c = line[i];
        if (isBlank(c)) { wordStart = true; ++i; continue; }
        if (wordStart && c == '#') break;
        wordStart = false;
        std::string ignored, error;
        if (c == '"') { if (!readQuoted(line, i, ignored, error)) break; continue; }
        if (c == '[') { if (!readList(line, i, ignored, error)) break; continue; }
        ++i;
    }
    return trim(line.substr(0, i));
}

} // namespace

TokenizedLine tokenize(const std::string& line) { return tokenizeWords(line, true); }

std::optional<double> parseNumber(const std::string& word) {
    // strtod alone would also take hex, "inf", "nan" and trailing text, so the spelling is checked
    // first. The finite test below then catches overflow such as `1e999`.
    if (!looksNumeric(word)) return std::nullopt;
    double v = std::strtod(word.c_str(), nullptr);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<Json> parseValue(const Token& token, std::string* error) {
    // Quoted text is never interpreted: `"3"` and `"true"` stay strings.
    if (token.quoted) return Json(token.text);
    if (token.list) {
        // Relies on readList having kept both brackets, so the text has at least two characters.
        // `[]` leaves an empty inside and gives an empty array.
        std::string inner = token.text.substr(1, token.text.size() - 2);
        TokenizedLine t = tokenizeWords(inner, false);
        if (!t.error.empty()) {
            if (error) *error = t.error;
            return std::nullopt;
        }
        Json list = Json::array();
        for (auto& e : t.tokens) {
            auto v = parseValue(e, error);
            if (!v) return std::nullopt;
            list.push_back(*v);
        }
        return list;
    }
    const std::string& w = token.text;
    if (w == "true") return Json(true);
    if (w == "false") return Json(false);
    if (w == "null") return Json(nullptr);
    if (auto n = parseNumber(w)) {
        // Whole numbers become JSON integers: `12` is an integer, `12.0` a floating value. The
        // limit lies just below 2^53, about 9.007e15, where doubles still hold each integer
        // exactly, so the cast loses nothing; larger ones stay doubles.
        if (isWholeWord(w) && std::fabs(*n) < 9.0e15) return Json(static_cast<long long>(*n));
        return Json(*n);
    }
    if (w.find_first_of("[]") != std::string::npos) {
        if (error) *error = "a stray bracket in '" + w + "'";
        return std::nullopt;
    }
    return Json(w);
}

Script parseScript(const std::string& text) {
    Script script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number matches what a text
        // editor shows.
        ++number;
        TokenizedLine t = tokenize(line);
        auto fail = [&](const std::string& message) {
            // Earlier good commands are dropped as well, so a script with an error yields nothing
            // to run, not even its beginning.
            script.commands.clear();
            script.error = ParseError{number, message};
        };
        if (!t.error.empty()) { fail(t.error); return script; }
        if (t.tokens.empty()) continue;
        std::string error;
        // `until` has its own path because its expectation has no fixed length and cannot be
        // described by a row's list of argument kinds.
        std::optional<Command> cmd =
            isBare(t.tokens[0], "until") ? buildUntil(t.tokens, error) : buildCommand(t.tokens, error);
        if (!cmd) { fail(error); return script; }
        cmd->line = number;
        cmd->source = withoutComment(line, t);
        cmd->restated = restate(cmd->source);
        // The nested expectation was built from words alone and knows neither line nor text.
        // Giving it those of the `until` line lets a report about it point to the script.
        for (auto& e : cmd->expectation) {
            e.line = number;
            e.source = cmd->source;
            e.restated = cmd->restated;
        }
        script.commands.push_back(std::move(*cmd));
    }
    return script;
}

} // namespace gw::scenario
