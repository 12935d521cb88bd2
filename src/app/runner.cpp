#include "app/runner.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "app/scenario.h"
#include "frontend/main_menu_ui_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/core/registry.h"
#include "platform/camera/camera_rig.h"
#include "platform/core/components.h"
#include "platform/core/engine.h"
#include "platform/core/settings_store.h"
#include "platform/input/pointer_input.h"
#include "platform/physics/physics_system.h"
#include "platform/ui/ui.h"

namespace gw {

namespace {

namespace fs = std::filesystem;
using scenario::Arg;
using scenario::Command;
using scenario::Json;

constexpr double kDefaultTolerance = 0.0001;
constexpr double kTimeEpsilon = 1e-6;      // seconds; due times compare with this slack
constexpr double kDefaultFps = 60;
constexpr double kMinFps = 1, kMaxFps = 1000;     // `fps` outside this range is a script error
constexpr int kMaxFramesPerCommand = 10'000'000;  // `wait` / `until` run at most this many frames

// Ends the script: unknown node, bad value for a field, no program running, ...
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The result of checking one expectation: whether it holds, and what was found.
struct Outcome {
    bool held = false;
    std::string got;
};

struct Tally {
    int passed = 0;
    int failed = 0;
};

// ---- formatting of found values ------------------------------------------------------------

// A line as the runner prints it: bytes that are not UTF-8 text, and control bytes, as \xNN, so
// that what a script or a scene holds cannot garble the terminal or the report.
std::string printable(const std::string& s) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    auto escape = [&](unsigned char c) { out += "\\x"; out += hex[c >> 4]; out += hex[c & 15]; };
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            // A lead byte and the continuation bytes it announces pass whole; anything else is escaped.
            size_t extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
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
    if (v == 0) return "0";
    if (v == std::floor(v) && std::fabs(v) < 1e15) return fmt::format("{}", static_cast<long long>(v));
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

// A value written the way a script writes it: [1 2 3], "text", true, null.
std::string formatValue(const Json& j) {
    if (j.is_number()) return formatNumber(j.get<double>());
    if (j.is_boolean()) return j.get<bool>() ? "true" : "false";
    if (j.is_null()) return "null";
    if (j.is_string()) return quote(j.get<std::string>());
    if (j.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < j.size(); ++i) out += (i ? " " : "") + formatValue(j[i]);
        return out + "]";
    }
    return j.dump();
}

std::string formatVec(const Vec3& v) { return formatNumber(v.x) + " " + formatNumber(v.y) + " " + formatNumber(v.z); }

std::string formatBool(bool b) { return b ? "true" : "false"; }

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Angles a and b in degrees are the same direction within tol.
bool sameAngle(double a, double b, double tol) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d) <= tol;
}

// ---- settings values, live or on disk --------------------------------------------------------

struct StoredValue {
    enum class Kind { Absent, Int, Float } kind = Kind::Absent;
    int i = 0;
    float f = 0;
    std::string describe() const {
        switch (kind) {
        case Kind::Absent: return "absent";
        case Kind::Int: return "int " + std::to_string(i);
        case Kind::Float: return "float " + formatNumber(f);
        }
        return "?";
    }
};

StoredValue storedIn(const SettingsStore& store, const std::string& key) {
    StoredValue v;
    if (!store.hasKey(key)) return v;
    // An int key gives its value whatever the default; a float key gives the default.
    if (store.getInt(key, 0) == store.getInt(key, 1)) {
        v.kind = StoredValue::Kind::Int;
        v.i = store.getInt(key, 0);
    } else {
        v.kind = StoredValue::Kind::Float;
        v.f = store.getFloat(key, 0);
    }
    return v;
}

StoredValue storedIn(const SettingsStore::Snapshot& snapshot, const std::string& key) {
    StoredValue v;
    if (auto it = snapshot.ints.find(key); it != snapshot.ints.end()) {
        v.kind = StoredValue::Kind::Int;
        v.i = it->second;
    } else if (auto ft = snapshot.floats.find(key); ft != snapshot.floats.end()) {
        v.kind = StoredValue::Kind::Float;
        v.f = ft->second;
    }
    return v;
}

// `... int KEY N`, `... float KEY X`, `... absent KEY` against a stored value.
Outcome compareStored(const Command& c, const StoredValue& v) {
    std::string kind = c.name.substr(c.name.rfind(' ') + 1);
    bool held = false;
    if (kind == "int") held = v.kind == StoredValue::Kind::Int && v.i == static_cast<int>(c.args[1].number);
    else if (kind == "float") held = v.kind == StoredValue::Kind::Float && std::fabs(v.f - c.args[1].number) <= kDefaultTolerance;
    else held = v.kind == StoredValue::Kind::Absent;
    return {held, v.describe()};
}

// Private data folders made for one script, removed when it ends.
class TempFolders {
public:
    TempFolders() = default;
    TempFolders(const TempFolders&) = delete;
    TempFolders& operator=(const TempFolders&) = delete;
    ~TempFolders() {
        for (auto& d : made_) {
            std::error_code ec;
            fs::remove_all(d, ec);
        }
    }
    fs::path make() {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "groundwork-run-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) throw ScriptError("cannot make a private data folder in " + base.string());
        made_.emplace_back(buffer.data());
        return made_.back();
    }

private:
    std::vector<fs::path> made_;
};

// ---- one script ------------------------------------------------------------------------------

class ScriptRun {
public:
    ScriptRun(const Registry& registry, const RunnerOptions& options, const fs::path& file, std::ostream& out, Tally& tally)
        : file_(file), out_(out), tally_(tally), engine_(registry), pointer_(engine_) {
        folder_ = file.parent_path();
        contentDir_ = options.contentDir ? *options.contentDir : options.defaultContentDir;
        dataDir_ = options.dataDir;
        engine_.log().setEcho(options.echoLog);
    }

    void run(const std::vector<Command>& commands) {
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

private:
    using Handler = void (ScriptRun::*)(const Command&);
    using Check = Outcome (ScriptRun::*)(const Command&);

    void execute(const Command& c) {
        if (c.isExpectation()) {
            record(c, evaluate(c));
            return;
        }
        auto it = handlers().find(c.name);
        if (it == handlers().end()) throw ScriptError("command '" + c.name + "' is not supported");
        (this->*(it->second))(c);
    }

    Outcome evaluate(const Command& c) {
        auto it = checks().find(c.name);
        if (it == checks().end()) throw ScriptError("expectation '" + c.name + "' is not supported");
        return (this->*(it->second))(c);
    }

    void record(const Command& c, const Outcome& o) {
        if (o.held) {
            ++tally_.passed;
            return;
        }
        ++tally_.failed;
        out_ << printable(file_.string() + ":" + std::to_string(c.line) + ": expected " + c.restated + ", got " + o.got) << "\n";
    }

    static const std::map<std::string, Handler>& handlers() {
        static const std::map<std::string, Handler> table = {
            {"content", &ScriptRun::content},       {"data fresh", &ScriptRun::dataFresh},
            {"store int", &ScriptRun::store},       {"store float", &ScriptRun::store},
            {"store delete", &ScriptRun::store},    {"store delete-all", &ScriptRun::store},
            {"seed", &ScriptRun::seed},             {"fps", &ScriptRun::fps},
            {"mode", &ScriptRun::mode},             {"start", &ScriptRun::start},
            {"restart", &ScriptRun::restart},       {"kill", &ScriptRun::kill},
            {"frames", &ScriptRun::frames},         {"wait", &ScriptRun::wait},
            {"until", &ScriptRun::until},           {"click", &ScriptRun::click},
            {"press", &ScriptRun::press},           {"release", &ScriptRun::release},
            {"axis", &ScriptRun::axis},             {"tap", &ScriptRun::tap},
            {"drag", &ScriptRun::drag},             {"drag-to", &ScriptRun::dragTo},
            {"call", &ScriptRun::call},             {"particle-hit", &ScriptRun::particleHit},
            {"move", &ScriptRun::move},             {"turn", &ScriptRun::turn},
            {"set", &ScriptRun::set},               {"activate", &ScriptRun::activate},
            {"deactivate", &ScriptRun::activate},   {"timescale", &ScriptRun::timescale},
            {"print", &ScriptRun::printNode},       {"print log", &ScriptRun::printLog},
        };
        return table;
    }

    static const std::map<std::string, Check>& checks() {
        static const std::map<std::string, Check> table = {
            {"expect scene", &ScriptRun::expectScene},
            {"expect active", &ScriptRun::expectActive},
            {"expect exists", &ScriptRun::expectExists},
            {"expect field", &ScriptRun::expectField},
            {"expect text", &ScriptRun::expectText},
            {"expect tag", &ScriptRun::expectTag},
            {"expect parent", &ScriptRun::expectParent},
            {"expect children", &ScriptRun::expectChildren},
            {"expect named", &ScriptRun::expectNamed},
            {"expect position", &ScriptRun::expectVector},
            {"expect local-position", &ScriptRun::expectVector},
            {"expect euler", &ScriptRun::expectVector},
            {"expect scale", &ScriptRun::expectVector},
            {"expect store int", &ScriptRun::expectStore},
            {"expect store float", &ScriptRun::expectStore},
            {"expect store absent", &ScriptRun::expectStore},
            {"expect disk int", &ScriptRun::expectDisk},
            {"expect disk float", &ScriptRun::expectDisk},
            {"expect disk absent", &ScriptRun::expectDisk},
            {"expect log", &ScriptRun::expectLog},
            {"expect log-count", &ScriptRun::expectLogCount},
            {"expect no-log", &ScriptRun::expectNoLog},
            {"expect timescale", &ScriptRun::expectTimescale},
            {"expect mode", &ScriptRun::expectMode},
            {"expect time", &ScriptRun::expectTime},
            {"expect audio-paused", &ScriptRun::expectAudioPaused},
            {"expect sky", &ScriptRun::expectSky},
            {"expect ads", &ScriptRun::expectAds},
            {"expect links", &ScriptRun::expectLinks},
            {"expect quit", &ScriptRun::expectQuit},
            {"expect anchor", &ScriptRun::expectRigTarget},
            {"expect follow", &ScriptRun::expectRigTarget},
        };
        return table;
    }

    // ---- helpers ---------------------------------------------------------------------------

    void requireProgram() const {
        if (!engine_.booted()) throw ScriptError("no program is running (use start first)");
    }

    // The node at an absolute path, or nullptr.
    Node* lookup(const std::string& path) const {
        Node* n = engine_.find(path);
        return n && !n->destroyed() ? n : nullptr;
    }

    // The node an action needs: a script error when there is none.
    Node& node(const Arg& path) {
        requireProgram();
        Node* n = lookup(path.text);
        if (!n) throw ScriptError("no node " + path.text);
        return *n;
    }

    // Type.name split and checked against the registry.
    struct Member {
        std::string type, name;
        const TypeInfo* info = nullptr;
    };
    Member member(const Arg& arg) const {
        Member m;
        auto dot = arg.text.find('.');
        m.type = arg.text.substr(0, dot);
        m.name = arg.text.substr(dot + 1);
        m.info = engine_.registry().find(m.type);
        if (!m.info) throw ScriptError("unknown type '" + m.type + "'");
        return m;
    }

    // The field named by m; nullptr for the enabled flag of a type that has no such field.
    const FieldInfo* field(const Member& m) const {
        if (const FieldInfo* f = m.info->field(m.name)) return f;
        if (m.name == "enabled") return nullptr;
        throw ScriptError("type '" + m.type + "' has no field '" + m.name + "'");
    }

    Json readField(const Component& c, const Member& m) const {
        const FieldInfo* f = field(m);
        return f ? f->get(c) : Json(c.enabled());
    }

    // Values agree: numbers within tol, lists element by element, and strings that are node
    // paths by the nodes they name when both resolve.
    bool sameValue(const Json& actual, const Json& expected, double tol) const {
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
            if (a.empty() || e.empty() || a[0] != '/' || e[0] != '/') return false;
            Node* an = lookup(a);
            return an && an == lookup(e);
        }
        return actual == expected;
    }

    // A node reference against PATH|null: by node when PATH resolves, else by path.
    bool sameNode(const Node* actual, const Arg& expected) const {
        if (expected.isNull) return actual == nullptr;
        if (!actual) return false;
        if (Node* e = lookup(expected.text)) return actual == e;
        return actual->path() == expected.text;
    }

    static std::string nodeName(const Node* n) { return n ? n->path() : "null"; }

    // The frames that S seconds take at the script's rate; more than kMaxFramesPerCommand is a
    // script error (compared as a double, before any cast).
    int framesFor(double seconds) const {
        double frames = std::ceil((seconds - kTimeEpsilon) * fps_);
        if (!(frames <= kMaxFramesPerCommand))
            throw ScriptError(fmt::format("{} s at {} frames per second is more than {} frames", formatNumber(seconds),
                                          formatNumber(fps_), kMaxFramesPerCommand));
        return frames > 0 ? static_cast<int>(frames) : 0;
    }

    void runFrame() { engine_.frame(1.0 / fps_); }

    fs::path dataFolder() {
        if (!dataDir_) dataDir_ = temp_.make();
        return *dataDir_;
    }

    // ---- setting up --------------------------------------------------------------------------

    void content(const Command& c) {
        fs::path dir = c.args[0].text;
        if (dir.is_relative()) dir = folder_ / dir;
        if (!fs::is_directory(dir)) throw ScriptError("no content folder " + dir.string());
        contentDir_ = dir;
    }

    void dataFresh(const Command&) { dataDir_.reset(); }

    void store(const Command& c) {
        auto apply = [&](SettingsStore& s) {
            if (c.name == "store int") s.setInt(c.args[0].text, static_cast<int>(c.args[1].number));
            else if (c.name == "store float") s.setFloat(c.args[0].text, static_cast<float>(c.args[1].number));
            else if (c.name == "store delete") s.deleteKey(c.args[0].text);
            else s.deleteAll();
            s.flush();
        };
        if (engine_.booted() && dataDir_ && *dataDir_ == engine_.bootOptions().dataDir) {
            apply(engine_.store());
            return;
        }
        // No program runs on the folder of the next start: write that folder's file.
        SettingsStore s(engine_.log());
        fs::path dir = dataFolder();
        if (!s.open(dir)) throw ScriptError("cannot use the data folder " + dir.string());
        apply(s);
    }

    void seed(const Command& c) { seed_ = static_cast<std::uint64_t>(c.args[0].number); }
    void fps(const Command& c) {
        double rate = c.args[0].number;
        if (rate < kMinFps || rate > kMaxFps)
            throw ScriptError(fmt::format("fps must be from {} to {}, got {}", kMinFps, kMaxFps, rate));
        fps_ = rate;
    }

    void mode(const Command& c) {
        pendingMode_ = static_cast<int>(c.args[0].number);
        if (engine_.booted()) MainMenuUIManager::mode = *pendingMode_;
    }

    void start(const Command& c) { programStart(c.args.empty() ? "" : c.args[0].text, true); }
    void restart(const Command&) { programStart("", true); }
    void kill(const Command&) { programStart("", false); }

    // A program start (after an orderly or abrupt end of the running one), then one frame.
    void programStart(const std::string& scene, bool orderly) {
        if (engine_.booted()) engine_.shutdown(orderly);
        BootOptions boot;
        boot.contentDir = contentDir_;
        boot.dataDir = dataFolder();
        boot.startScene = scene;
        boot.seed = seed_;
        if (pendingMode_) boot.values["mode"] = *pendingMode_;
        pendingMode_.reset();
        logCursor_ = 0;
        if (!engine_.boot(boot)) {
            std::string why;
            for (auto& line : engine_.log().lines())
                if (line.rfind("error: ", 0) == 0) why += (why.empty() ? "" : "; ") + line.substr(7);
            throw ScriptError("the program could not start" + (why.empty() ? std::string() : ": " + why));
        }
        runFrame();
    }

    // ---- time --------------------------------------------------------------------------------

    void frames(const Command& c) {
        requireProgram();
        for (int i = 0; i < static_cast<int>(c.args[0].number); ++i) runFrame();
    }

    void wait(const Command& c) {
        requireProgram();
        for (int i = framesFor(c.args[0].number); i > 0; --i) runFrame();
    }

    void until(const Command& c) {
        requireProgram();
        const Command& expectation = c.expectation.front();
        Outcome o = evaluate(expectation);
        for (int i = framesFor(c.args[0].number); i > 0 && !o.held; --i) {
            runFrame();
            o = evaluate(expectation);
        }
        record(c, o);
    }

    // ---- acting ------------------------------------------------------------------------------

    void click(const Command& c) {
        Node& n = node(c.args[0]);
        if (!n.get<Button>()) throw ScriptError(c.args[0].text + " has no Button");
        pointer_.click(n);
    }
    void press(const Command& c) { pointer_.press(node(c.args[0])); }
    void release(const Command& c) { pointer_.release(node(c.args[0])); }

    void axis(const Command& c) {
        requireProgram();
        engine_.setAxis(c.args[0].text, static_cast<float>(c.args[1].number));
    }

    void tap(const Command& c) { engine_.system<PhysicsSystem>().tap(node(c.args[0])); }

    void drag(const Command& c) {
        Node& element = node(c.args[0]);
        Node& target = node(c.args[1]);
        pointer_.drag(element, pointer_.centreOf(target));
    }

    void dragTo(const Command& c) {
        pointer_.drag(node(c.args[0]), Vec2(static_cast<float>(c.args[1].number), static_cast<float>(c.args[2].number)));
    }

    void call(const Command& c) {
        Node& n = node(c.args[0]);
        const std::string& name = c.args[1].text;
        const Json& values = c.args[2].value;
        PathContext ctx{&engine_, &n};
        std::string type = name.substr(0, name.find('.'));
        if (type == "Node" || type == "Engine" || type == "Script") {
            // The engine's own calls go the way an authored ActionList goes.
            ActionList list;
            Json action = {{"target", n.path()}, {"call", name}, {"args", values}};
            try {
                codec::Codec<ActionList>::set(list, Json::array({action}), ctx);
            } catch (const FieldError& e) {
                throw ScriptError(std::string(e.what()).substr(std::string("action 0: ").size()));
            }
            list.invoke(engine_);
            return;
        }
        Member m = member(c.args[1]);
        Component* comp = n.componentOfType(m.type);
        if (!comp) throw ScriptError(c.args[0].text + " has no " + m.type);
        const OpInfo* op = m.info->op(m.name);
        if (!op) throw ScriptError("type '" + m.type + "' has no operation '" + m.name + "'");
        std::vector<OpArg> args;
        try {
            args = readArgs(*op, values, ctx);
        } catch (const FieldError& e) {
            throw ScriptError(e.what());
        }
        op->call(*comp, args);
    }

    void particleHit(const Command& c) {
        Node& particles = node(c.args[0]);
        Node& hit = node(c.args[1]);
        if (!particles.get<Particles>()) throw ScriptError(c.args[0].text + " has no Particles");
        engine_.system<PhysicsSystem>().deliverParticleHit(particles, hit);
    }

    static Vec3 vec(const Command& c, size_t first) {
        return Vec3(static_cast<float>(c.args[first].number), static_cast<float>(c.args[first + 1].number),
                    static_cast<float>(c.args[first + 2].number));
    }
    void move(const Command& c) { node(c.args[0]).setPosition(vec(c, 1)); }
    void turn(const Command& c) { node(c.args[0]).setLocalEulerAngles(vec(c, 1)); }

    void set(const Command& c) {
        Node& n = node(c.args[0]);
        Member m = member(c.args[1]);
        const FieldInfo* f = field(m);
        Component* comp = n.componentOfType(m.type);
        if (!comp) throw ScriptError(c.args[0].text + " has no " + m.type);
        const Json& value = c.args[2].value;
        if (!f) {
            if (!value.is_boolean()) throw ScriptError(c.args[1].text + ": expected true or false, got " + formatValue(value));
            comp->setEnabled(value.get<bool>());
            return;
        }
        if (f->readOnly || !f->set) throw ScriptError(c.args[1].text + " is read-only");
        try {
            f->set(*comp, value, PathContext{&engine_, &n});
        } catch (const FieldError& e) {
            throw ScriptError(c.args[1].text + ": " + e.what());
        }
    }

    void activate(const Command& c) { node(c.args[0]).setActive(c.name == "activate"); }

    void timescale(const Command& c) {
        requireProgram();
        double scale = c.args[0].number;
        if (scale < 0 || scale > Engine::kMaxTimeScale)
            throw ScriptError(fmt::format("timescale must be from 0 to {}, got {}", Engine::kMaxTimeScale, scale));
        engine_.setTimeScale(static_cast<float>(scale));
    }

    // ---- printing ----------------------------------------------------------------------------

    void printTree(const Node& n, int depth) {
        std::string indent(static_cast<size_t>(depth) * 2, ' ');
        out_ << indent << (depth == 0 ? n.path() : n.name()) << (n.activeSelf() ? "" : " (inactive)")
             << "  position " << formatVec(n.localPosition()) << "  euler " << formatVec(n.localEulerAngles())
             << "  scale " << formatVec(n.localScale());
        if (n.tag() != "Untagged") out_ << "  tag " << quote(n.tag());
        out_ << "\n";
        for (auto& comp : n.components()) {
            out_ << indent << "  - " << comp->typeName() << (comp->enabled() ? "" : " (disabled)") << ":";
            if (const TypeInfo* t = comp->type())
                for (auto& f : t->fields) out_ << " " << f.name << "=" << formatValue(f.get(*comp));
            out_ << "\n";
        }
        for (auto& child : n.children()) printTree(*child, depth + 1);
    }

    void printNode(const Command& c) { printTree(node(c.args[0]), 0); }

    void printLog(const Command&) {
        for (auto& line : engine_.log().lines()) out_ << line << "\n";
    }

    // ---- expectations ------------------------------------------------------------------------

    Outcome expectScene(const Command& c) {
        requireProgram();
        return {equalsIgnoringCase(engine_.sceneName(), c.args[0].text), engine_.sceneName()};
    }

    Outcome expectActive(const Command& c) {
        requireProgram();
        Node* n = lookup(c.args[0].text);
        bool active = n && n->activeInTree();
        return {active == c.args[1].flag, formatBool(active)};
    }

    Outcome expectExists(const Command& c) {
        requireProgram();
        bool exists = lookup(c.args[0].text) != nullptr;
        return {exists == c.args[1].flag, formatBool(exists)};
    }

    Outcome expectField(const Command& c) {
        requireProgram();
        Member m = member(c.args[1]);
        field(m);   // an unknown field is a script error even when the node is missing
        Node* n = lookup(c.args[0].text);
        if (!n) return {false, "no node " + c.args[0].text};
        Component* comp = n->componentOfType(m.type);
        if (!comp) return {false, "no " + m.type + " on " + c.args[0].text};
        Json actual = readField(*comp, m);
        return {sameValue(actual, c.args[2].value, c.tolerance.value_or(kDefaultTolerance)), formatValue(actual)};
    }

    Outcome expectText(const Command& c) {
        requireProgram();
        Node* n = lookup(c.args[0].text);
        if (!n) return {false, "no node " + c.args[0].text};
        auto* text = n->get<Text>();
        if (!text) return {false, "no Text on " + c.args[0].text};
        return {text->text == c.args[1].text, quote(text->text)};
    }

    Outcome expectTag(const Command& c) {
        requireProgram();
        Node* n = lookup(c.args[0].text);
        if (!n) return {false, "no node " + c.args[0].text};
        return {n->tag() == c.args[1].text, quote(n->tag())};
    }

    Outcome expectParent(const Command& c) {
        requireProgram();
        Node* n = lookup(c.args[0].text);
        if (!n) return {false, "no node " + c.args[0].text};
        return {sameNode(n->parent(), c.args[1]), nodeName(n->parent())};
    }

    Outcome expectChildren(const Command& c) {
        requireProgram();
        Node* n = lookup(c.args[0].text);
        if (!n) return {false, "no node " + c.args[0].text};
        return {n->childCount() == static_cast<int>(c.args[1].number), std::to_string(n->childCount())};
    }

    Outcome expectNamed(const Command& c) {
        requireProgram();
        int count = 0;
        engine_.forEachNode([&](Node& n) { if (!n.destroyed() && n.name() == c.args[0].text) ++count; });
        return {count == static_cast<int>(c.args[1].number), std::to_string(count)};
    }

    Outcome expectVector(const Command& c) {
        requireProgram();
        Node* n = lookup(c.args[0].text);
        if (!n) return {false, "no node " + c.args[0].text};
        bool euler = c.name == "expect euler";
        Vec3 actual = c.name == "expect position"       ? n->position()
                      : c.name == "expect local-position" ? n->localPosition()
                      : euler                             ? n->localEulerAngles()
                                                          : n->localScale();
        Vec3 expected = vec(c, 1);
        double tol = c.tolerance.value_or(kDefaultTolerance);
        bool held = true;
        for (int i = 0; i < 3; ++i)
            held = held && (euler ? sameAngle(actual[i], expected[i], tol) : std::fabs(actual[i] - expected[i]) <= tol);
        return {held, formatVec(actual)};
    }

    Outcome expectStore(const Command& c) {
        requireProgram();
        return compareStored(c, storedIn(engine_.store(), c.args[0].text));
    }

    Outcome expectDisk(const Command& c) {
        // The folder of the next start; a fresh one not made yet is empty.
        SettingsStore::Snapshot empty;
        if (!dataDir_) return compareStored(c, storedIn(empty, c.args[0].text));
        fs::path dir = *dataDir_;
        std::string error;
        auto snapshot = SettingsStore::readFile(dir / "settings.json", &error);
        if (!snapshot) return {false, "an unreadable settings file (" + error + ")"};
        return compareStored(c, storedIn(*snapshot, c.args[0].text));
    }

    Outcome expectLog(const Command& c) {
        requireProgram();
        const auto& lines = engine_.log().lines();
        for (size_t i = logCursor_; i < lines.size(); ++i)
            if (lines[i] == c.args[0].text) {
                logCursor_ = i + 1;
                return {true, ""};
            }
        return {false, "no such line"};
    }

    Outcome expectLogCount(const Command& c) {
        requireProgram();
        int count = 0;
        for (auto& line : engine_.log().lines()) count += line == c.args[0].text;
        return {count == static_cast<int>(c.args[1].number), std::to_string(count)};
    }

    Outcome expectNoLog(const Command& c) {
        requireProgram();
        const auto& lines = engine_.log().lines();
        for (size_t i = logCursor_; i < lines.size(); ++i)
            if (lines[i] == c.args[0].text) return {false, "it as log line " + std::to_string(i + 1)};
        return {true, ""};
    }

    Outcome expectTimescale(const Command& c) {
        requireProgram();
        return {std::fabs(engine_.timeScale() - c.args[0].number) <= kDefaultTolerance, formatNumber(engine_.timeScale())};
    }

    Outcome expectMode(const Command& c) {
        requireProgram();
        return {MainMenuUIManager::mode == static_cast<int>(c.args[0].number), std::to_string(MainMenuUIManager::mode)};
    }

    Outcome expectTime(const Command& c) {
        requireProgram();
        double tol = c.tolerance.value_or(kDefaultTolerance);
        return {std::fabs(engine_.time() - c.args[0].number) <= tol, formatNumber(engine_.time())};
    }

    Outcome expectAudioPaused(const Command& c) {
        requireProgram();
        return {engine_.audioPaused() == c.args[0].flag, formatBool(engine_.audioPaused())};
    }

    Outcome expectSky(const Command& c) {
        requireProgram();
        return {engine_.sky() == c.args[0].text, quote(engine_.sky())};
    }

    Outcome expectAds(const Command& c) {
        requireProgram();
        if (!Ads::isOperation(c.args[0].text)) throw ScriptError("unknown ad operation '" + c.args[0].text + "'");
        int calls = engine_.system<Ads>().calls(c.args[0].text);
        return {calls == static_cast<int>(c.args[1].number), std::to_string(calls)};
    }

    Outcome expectLinks(const Command& c) {
        requireProgram();
        int links = static_cast<int>(engine_.links().size());
        return {links == static_cast<int>(c.args[0].number), std::to_string(links)};
    }

    Outcome expectQuit(const Command& c) {
        requireProgram();
        return {engine_.quitRequested() == c.args[0].flag, formatBool(engine_.quitRequested())};
    }

    // `expect anchor`: the first CameraRig's anchor; `expect follow`: the first FreeLookRig's target.
    Outcome expectRigTarget(const Command& c) {
        requireProgram();
        bool anchor = c.name == "expect anchor";
        bool found = false;
        Node* target = nullptr;
        engine_.forEachNode([&](Node& n) {
            if (found) return;
            if (anchor) {
                if (auto* rig = n.get<CameraRig>()) { found = true; target = rig->anchor.get(); }
            } else if (auto* rig = n.get<FreeLookRig>()) {
                found = true;
                target = rig->target.get();
            }
        });
        if (!found) return {false, anchor ? "no CameraRig" : "no FreeLookRig"};
        return {sameNode(target, c.args[0]), nodeName(target)};
    }

    fs::path file_;
    fs::path folder_;                    // the script's folder: relative content folders start here
    std::ostream& out_;
    Tally& tally_;
    TempFolders temp_;                   // before engine_: removed after the engine is gone
    Engine engine_;
    PointerInput pointer_;
    fs::path contentDir_;                // content folder of the next start
    std::optional<fs::path> dataDir_;    // data folder of the next start; none = a fresh one
    std::uint64_t seed_ = 1;             // random seed of the next start
    double fps_ = kDefaultFps;           // frames per second of unscaled time
    std::optional<int> pendingMode_;     // GameMode for the next start
    size_t logCursor_ = 0;               // `expect log` searches from this line
};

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
    Tally tally;
    for (const auto& file : files) {
        std::string text;
        if (fs::is_directory(file) || !readText(file, text)) {
            out << file.string() << ": error: cannot read the script\n";
            ++tally.failed;
            continue;
        }
        scenario::Script script = scenario::parseScript(text);
        if (script.error) {
            out << printable(file.string() + ":" + std::to_string(script.error->line) + ": error: " + script.error->message) << "\n";
            ++tally.failed;
            continue;
        }
        ScriptRun(registry, options, file, out, tally).run(script.commands);
    }
    out << tally.passed << " passed, " << tally.failed << " failed\n";
    return tally.failed == 0 ? 0 : 1;
}

} // namespace gw
