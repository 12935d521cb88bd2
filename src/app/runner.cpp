/*
 * Plays scenario scripts and reports how they went. runScenarios reads and parses the files one by
 * one, and a ScriptRun with its own engine executes each parsed script, while one Tally runs
 * through them all. A command reaches its handler through the member pointer in its table row; an
 * expectation's Outcome then goes to record, and an exception ends that script. The remaining
 * methods are what the handlers build on: they turn argument text into live nodes, types and
 * fields, compare and format the values found, and convert seconds to frames. Work on nodes needs
 * a booted engine, so node() checks requireProgram before it looks up a path.
 */
#include "app/runner.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "app/runner_commands.h"
#include "app/runner_script.h"
#include "app/scenario.h"
#include "platform/core/registry.h"

namespace gw {

namespace runner {

// ---- found values -----------------------------------------------------------------------------

std::string printable(const std::string& s) {
    // Keeps a report on one line: a newline inside a message comes out as \x0a, while a tab passes
    // unchanged.
    static const char* hex = "0123456789abcdef";
    std::string out;
    auto escape = [&](unsigned char c) { out += "\\x"; out += hex[c >> 4]; out += hex[c & 15]; };
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            // A lead byte and the continuation bytes it announces pass whole; anything else is escaped.
            size_t extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
            // Bytes C3 A9 pass as one character, but C3 at the end of the string becomes \xc3 and
            // the scan resumes at the next byte. C0, C1 and bytes above F4 cannot lead a UTF-8
            // sequence, so they have no extra bytes and are escaped.
            bool sequence = extra > 0;
            for (size_t k = 1; sequence && k <= extra; ++k)
                sequence = i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
            if (sequence) { out.append(s, i, extra + 1); i += extra + 1; }
            else { escape(c); ++i; }
            continue;
        }
        if ((c < 0x20 && c != '\t') || c == 0x7f) escape(c);
        else out += static_cast<char>(c);
        ++i;
    }
    return out;
}

std::string formatNumber(double v) {
    // Negative zero equals zero too, so it never prints as "-0".
    if (v == 0) return "0";
    if (v == std::floor(v) && std::fabs(v) < 1e15) return fmt::format("{}", static_cast<long long>(v));
    // Narrowing to float drops the digits a float gains when widened: 0.1f held as the double
    // 0.10000000149 prints as 0.1.
    return fmt::format("{}", static_cast<float>(v));
}

std::string quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string formatValue(const Json& j) {
    if (j.is_number()) return formatNumber(j.get<double>());
    if (j.is_boolean()) return j.get<bool>() ? "true" : "false";
    if (j.is_null()) return "null";
    if (j.is_string()) return quote(j.get<std::string>());
    // Elements are separated by blanks, not commas, and nested values go through the same rules:
    // [1 0.5 "a"].
    if (j.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < j.size(); ++i) out += (i ? " " : "") + formatValue(j[i]);
        return out + "]";
    }
    return j.dump();
}

std::string formatVec(const Vec3& v) { return formatNumber(v.x) + " " + formatNumber(v.y) + " " + formatNumber(v.z); }

std::string formatBool(bool b) { return b ? "true" : "false"; }

TempFolders::~TempFolders() {
    for (auto& d : made_) {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(d, ec);
    }
}

fs::path TempFolders::make() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "groundwork-run-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer ending in a
    // null character.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw ScriptError("cannot make a private data folder in " + base.string());
    made_.emplace_back(buffer.data());
    return made_.back();
}

// ---- the loop and the helpers the commands share ------------------------------------------------

ScriptRun::ScriptRun(const Registry& registry, const RunnerOptions& options, const fs::path& file, std::ostream& out, Tally& tally)
    : file_(file), out_(out), tally_(tally), engine_(registry), pointer_(engine_) {
    folder_ = file.parent_path();
    contentDir_ = options.contentDir ? *options.contentDir : options.defaultContentDir;
    dataDir_ = options.dataDir;
    engine_.log().setEcho(options.echoLog);
}

void ScriptRun::run(const std::vector<Command>& commands) {
    for (const Command& c : commands) {
        try {
            execute(c);
        } catch (const std::exception& e) {
            out_ << printable(file_.string() + ":" + std::to_string(c.line) + ": error: " + e.what()) << "\n";
            ++tally_.failed;
            return;
        }
    }
}

namespace {
// The command's row: the one the parser found, else (a command made in code) the row of its name.
const scenario::CommandRow* rowOf(const Command& c) { return c.row ? c.row : scenario::findCommand(c.name); }
} // namespace

// `until` takes the action path although it checks something; it calls record itself, once, when
// its wait is over.
void ScriptRun::execute(const Command& c) {
    if (c.isExpectation()) {
        record(c, evaluate(c));
        return;
    }
    const scenario::CommandRow* row = rowOf(c);
    if (!row || !row->act) throw ScriptError("command '" + c.name + "' is not supported");
    (this->*(row->act))(c);
}

// Does not touch the tally, so `until` can evaluate the same expectation after every frame.
Outcome ScriptRun::evaluate(const Command& c) {
    const scenario::CommandRow* row = rowOf(c);
    if (!row || !row->expect) throw ScriptError("expectation '" + c.name + "' is not supported");
    return (this->*(row->expect))(c);
}

void ScriptRun::record(const Command& c, const Outcome& o) {
    if (o.held) {
        ++tally_.passed;
        return;
    }
    ++tally_.failed;
    out_ << printable(file_.string() + ":" + std::to_string(c.line) + ": expected " + c.restated + ", got " + o.got) << "\n";
}

void ScriptRun::requireProgram() const {
    if (!engine_.booted()) throw ScriptError("no program is running (use start first)");
}

// The engine may still find a node already marked destroyed; for scripts it counts as gone.
Node* ScriptRun::lookup(const std::string& path) const {
    Node* n = engine_.find(path);
    return n && !n->destroyed() ? n : nullptr;
}

// For actions, where a missing node is a script error. Expectations call lookup instead and turn a
// missing node into a failed outcome or a false value.
Node& ScriptRun::node(const Arg& path) {
    requireProgram();
    Node* n = lookup(path.text);
    if (!n) throw ScriptError("no node " + path.text);
    return *n;
}

// Splits at the first dot: "Text.text" gives type "Text" and name "text". Only the type is checked
// here; the caller checks the name, as a field or as an operation.
ScriptRun::Member ScriptRun::member(const Arg& arg) const {
    Member m;
    auto dot = arg.text.find('.');
    m.type = arg.text.substr(0, dot);
    m.name = arg.text.substr(dot + 1);
    m.info = engine_.registry().find(m.type);
    if (!m.info) throw ScriptError("unknown type '" + m.type + "'");
    return m;
}

// A null result means the component's own enabled flag, which is not in the field list; callers
// must handle it. A type that declares a field named "enabled" gets that field instead.
const FieldInfo* ScriptRun::field(const Member& m) const {
    if (const FieldInfo* f = m.info->field(m.name)) return f;
    if (m.name == "enabled") return nullptr;
    throw ScriptError("type '" + m.type + "' has no field '" + m.name + "'");
}

Json ScriptRun::readField(const Component& c, const Member& m) const {
    const FieldInfo* f = field(m);
    return f ? f->get(c) : Json(c.enabled());
}

// The expected value picks the rule. Numbers may differ by tol inclusive, and arrays need equal
// sizes and apply tol to each element.
bool ScriptRun::sameValue(const Json& actual, const Json& expected, double tol) const {
    if (expected.is_number()) return actual.is_number() && std::fabs(actual.get<double>() - expected.get<double>()) <= tol;
    if (expected.is_array()) {
        if (!actual.is_array() || actual.size() != expected.size()) return false;
        for (size_t i = 0; i < expected.size(); ++i)
            if (!sameValue(actual[i], expected[i], tol)) return false;
        return true;
    }
    if (expected.is_string() && actual.is_string()) {
        const auto& a = actual.get_ref<const std::string&>();
        const auto& e = expected.get_ref<const std::string&>();
        if (a == e) return true;
        // Two different strings still match when both start with a slash and lead to the same live
        // node.
        if (a.empty() || e.empty() || a[0] != '/' || e[0] != '/') return false;
        Node* an = lookup(a);
        return an && an == lookup(e);
    }
    return actual == expected;
}

bool ScriptRun::sameNode(const Node* actual, const Arg& expected) const {
    if (expected.isNull) return actual == nullptr;
    if (!actual) return false;
    // When the expected path leads to no live node, the path text decides.
    if (Node* e = lookup(expected.text)) return actual == e;
    return actual->path() == expected.text;
}

std::string ScriptRun::nodeName(const Node* n) { return n ? n->path() : "null"; }

int ScriptRun::framesFor(double seconds) const {
    // Part of a frame counts as a whole one: 0.51 s at 60 fps is 30.6, so 31 frames. Subtracting
    // the epsilon first keeps a rounding error just above a whole number from adding a frame.
    double frames = std::ceil((seconds - kTimeEpsilon) * fps_);
    // Written as a negated comparison so that NaN is refused too; it also keeps the cast to int
    // below in range.
    if (!(frames <= kMaxFramesPerCommand))
        throw ScriptError(fmt::format("{} s at {} frames per second is more than {} frames", formatNumber(seconds),
                                      formatNumber(fps_), kMaxFramesPerCommand));
    return frames > 0 ? static_cast<int>(frames) : 0;
}

void ScriptRun::runFrame() { engine_.frame(1.0 / fps_); }

// Made on first need and then kept, so the settings survive a restart within the script until
// `data fresh` drops the folder.
fs::path ScriptRun::dataFolder() {
    if (!dataDir_) dataDir_ = temp_.make();
    return *dataDir_;
}

} // namespace runner

namespace {

namespace fs = std::filesystem;

bool readText(const fs::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

} // namespace

int runScenarios(const Registry& registry, const RunnerOptions& options, const std::vector<std::filesystem::path>& files,
                 std::ostream& out) {
    runner::Tally tally;
    for (const auto& file : files) {
        std::string text;
        if (fs::is_directory(file) || !readText(file, text)) {
            out << file.string() << ": error: cannot read the script\n";
            ++tally.failed;
            continue;
        }
        scenario::Script script = scenario::parseScript(text);
        if (script.error) {
            out << runner::printable(file.string() + ":" + std::to_string(script.error->line) + ": error: " + script.error->message) << "\n";
            ++tally.failed;
            continue;
        }
        // The ScriptRun is a temporary, so its engine is gone before the next file is read.
        runner::ScriptRun(registry, options, file, out, tally).run(script.commands);
    }
    out << tally.passed << " passed, " << tally.failed << " failed\n";
    return tally.failed == 0 ? 0 : 1;
}

} // namespace gw
