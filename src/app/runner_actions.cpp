// The runner's actions: setting up, passing time, acting as the player or the scene, printing.
#include "app/runner_script.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "flow/game_mode.h"
#include "platform/core/components.h"
#include "platform/core/registry.h"
#include "platform/core/settings_store.h"
#include "platform/physics/physics_system.h"
#include "platform/ui/ui.h"

namespace gw::runner {

// A relative folder is taken from the script's own folder, not the working directory. It is used
// at the next start; a running program keeps its content.
void ScriptRun::content(const Command& c) {
    fs::path dir = c.args[0].text;
    if (dir.is_relative()) dir = folder_ / dir;
    if (!fs::is_directory(dir)) throw ScriptError("no content folder " + dir.string());
    contentDir_ = dir;
}

// Only forgets the folder, even one given by --data-dir; the next command that needs one gets a
// new private folder. A running program stays on the folder it was booted with.
void ScriptRun::dataFresh(const Command&) { dataDir_.reset(); }

void ScriptRun::store(const Command& c) {
    // Serves all four store rows, told apart by name; the last branch is `store delete-all`. The
    // flush puts the change on disk, where `expect disk` reads it.
    auto apply = [&](SettingsStore& s) {
        if (c.name == "store int") s.setInt(c.args[0].text, static_cast<int>(c.args[1].number));
        else if (c.name == "store float") s.setFloat(c.args[0].text, static_cast<float>(c.args[1].number));
        else if (c.name == "store delete") s.deleteKey(c.args[0].text);
        else s.deleteAll();
        s.flush();
    };
    // A program running on this folder must be changed through its live store, since it would not
    // notice a second store writing the same file. After `data fresh` dataDir_ is empty, so the
    // write goes to the next start's folder even while a program runs.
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

void ScriptRun::seed(const Command& c) { seed_ = static_cast<std::uint64_t>(c.args[0].number); }

void ScriptRun::fps(const Command& c) {
    double rate = c.args[0].number;
    if (rate < kMinFps || rate > kMaxFps)
        throw ScriptError(fmt::format("fps must be from {} to {}, got {}", kMinFps, kMaxFps, rate));
    // Applies from the next frame on, also in a running program, because runFrame works out its
    // step from fps_ each time.
    fps_ = rate;
}

void ScriptRun::mode(const Command& c) {
    // Kept for the next start and also applied at once when a program runs, so a change made in
    // mid-game is handed to the following start as well.
    pendingMode_ = static_cast<int>(c.args[0].number);
    if (engine_.booted()) GameMode::mode = *pendingMode_;
}

void ScriptRun::start(const Command& c) { programStart(c.args.empty() ? "" : c.args[0].text, true); }

void ScriptRun::restart(const Command&) { programStart("", true); }

void ScriptRun::kill(const Command&) { programStart("", false); }

// Shared by start, restart and kill. The old program is shut down first; kill differs from restart
// only in the orderly flag it passes.
void ScriptRun::programStart(const std::string& scene, bool orderly) {
    if (engine_.booted()) engine_.shutdown(orderly);
    BootOptions boot;
    boot.contentDir = contentDir_;
    boot.dataDir = dataFolder();
    boot.startScene = scene;
    boot.seed = seed_;
    if (pendingMode_) boot.values["mode"] = *pendingMode_;
    // The mode is handed over once; a later start without a new `mode` command passes none.
    pendingMode_.reset();
    // `expect log` and `expect no-log` search from this index, so each start puts it back to the
    // first line.
    logCursor_ = 0;
    if (!engine_.boot(boot)) {
        std::string why;
        // Joins the logged errors without their seven-character prefix: "error: a" and "error: b"
        // are reported as "a; b".
        for (auto& line : engine_.log().lines())
            if (line.rfind("error: ", 0) == 0) why += (why.empty() ? "" : "; ") + line.substr(7);
        throw ScriptError("the program could not start" + (why.empty() ? std::string() : ": " + why));
    }
    // The first frame belongs to the start, so the next command acts on a scene that has already
    // run one frame.
    runFrame();
}

void ScriptRun::frames(const Command& c) {
    requireProgram();
    for (int i = 0; i < static_cast<int>(c.args[0].number); ++i) runFrame();
}

void ScriptRun::wait(const Command& c) {
    requireProgram();
    for (int i = framesFor(c.args[0].number); i > 0; --i) runFrame();
}

void ScriptRun::until(const Command& c) {
    requireProgram();
    const Command& expectation = c.expectation.front();
    // Checked before any time passes, so a condition that already holds costs no frame. At 60 fps,
    // `within 0.5` runs at most 30 frames and evaluates at most 31 times; only the last outcome is
    // recorded.
    Outcome o = evaluate(expectation);
    for (int i = framesFor(c.args[0].number); i > 0 && !o.held; --i) {
        runFrame();
        o = evaluate(expectation);
    }
    record(c, o);
}

void ScriptRun::click(const Command& c) {
    Node& n = node(c.args[0]);
    // Only click insists on a Button; press and release take any node.
    if (!n.get<Button>()) throw ScriptError(c.args[0].text + " has no Button");
    pointer_.click(n);
}

void ScriptRun::press(const Command& c) { pointer_.press(node(c.args[0])); }

void ScriptRun::release(const Command& c) { pointer_.release(node(c.args[0])); }

void ScriptRun::axis(const Command& c) {
    requireProgram();
    engine_.setAxis(c.args[0].text, static_cast<float>(c.args[1].number));
}

void ScriptRun::tap(const Command& c) { engine_.system<PhysicsSystem>().tap(node(c.args[0])); }

void ScriptRun::drag(const Command& c) {
    // Both nodes are looked up before the pointer moves, so a missing target ends the script
    // without a drag half done.
    Node& element = node(c.args[0]);
    Node& target = node(c.args[1]);
    pointer_.drag(element, pointer_.centreOf(target));
}

void ScriptRun::dragTo(const Command& c) {
    pointer_.drag(node(c.args[0]), Vec2(static_cast<float>(c.args[1].number), static_cast<float>(c.args[2].number)));
}

void ScriptRun::call(const Command& c) {
    Node& n = node(c.args[0]);
    const std::string& name = c.args[1].text;
    const Json& values = c.args[2].value;
    PathContext ctx{&engine_, &n};
    std::string type = name.substr(0, name.find('.'));
    // These three names stand for calls on the node, engine or script rather than on a component
    // type, so the component lookup further down does not serve them.
    if (type == "Node" || type == "Engine" || type == "Script") {
        // The engine's own calls go the way an authored ActionList goes.
        ActionList list;
        Json action = {{"target", n.path()}, {"call", name}, {"args", values}};
        try {
            codec::Codec<ActionList>::set(list, Json::array({action}), ctx);
        } catch (const FieldError& e) {
            // The list was made here with a single entry, so its index means nothing to a script's
            // reader; the ten characters of "action 0: " are cut off.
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
        // All arguments are converted before the operation is called, so a bad value leaves the
        // component untouched.
        args = readArgs(*op, values, ctx);
    } catch (const FieldError& e) {
        throw ScriptError(e.what());
    }
    op->call(*comp, args);
}

void ScriptRun::particleHit(const Command& c) {
    Node& particles = node(c.args[0]);
    Node& hit = node(c.args[1]);
    // Only the first node needs a component; the node that is hit may be any.
    if (!particles.get<Particles>()) throw ScriptError(c.args[0].text + " has no Particles");
    engine_.system<PhysicsSystem>().deliverParticleHit(particles, hit);
}

Vec3 ScriptRun::vec(const Command& c, size_t first) {
    // Reads three arguments in a row without checking the count, relying on the row's argument
    // pattern. Callers pass 1 because argument 0 is the path.
    return Vec3(static_cast<float>(c.args[first].number), static_cast<float>(c.args[first + 1].number),
                static_cast<float>(c.args[first + 2].number));
}

void ScriptRun::move(const Command& c) { node(c.args[0]).setPosition(vec(c, 1)); }

// Sets the local angles, the same ones `expect euler` reads; move sets the position that `expect
// position` reads, not the local one.
void ScriptRun::turn(const Command& c) { node(c.args[0]).setLocalEulerAngles(vec(c, 1)); }

void ScriptRun::set(const Command& c) {
    Node& n = node(c.args[0]);
    Member m = member(c.args[1]);
    const FieldInfo* f = field(m);
    Component* comp = n.componentOfType(m.type);
    if (!comp) throw ScriptError(c.args[0].text + " has no " + m.type);
    const Json& value = c.args[2].value;
    // No field info means the name was "enabled", which is set on the component itself and takes
    // only a boolean.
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

// Serves both activate and deactivate; the command's name gives the new state.
void ScriptRun::activate(const Command& c) { node(c.args[0]).setActive(c.name == "activate"); }

void ScriptRun::timescale(const Command& c) {
    requireProgram();
    double scale = c.args[0].number;
    // Checked as a double, before the narrowing to float.
    if (scale < 0 || scale > Engine::kMaxTimeScale)
        throw ScriptError(fmt::format("timescale must be from 0 to {}, got {}", Engine::kMaxTimeScale, scale));
    engine_.setTimeScale(static_cast<float>(scale));
}

void ScriptRun::printTree(const Node& n, int depth) {
    // Two blanks for each level. The top node shows its full path and those below it only their
    // names, as the indent gives their place.
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    out_ << indent << (depth == 0 ? n.path() : n.name()) << (n.activeSelf() ? "" : " (inactive)")
         << "  position " << formatVec(n.localPosition()) << "  euler " << formatVec(n.localEulerAngles())
         << "  scale " << formatVec(n.localScale());
    if (n.tag() != "Untagged") out_ << "  tag " << quote(n.tag());
    out_ << "\n";
    for (auto& comp : n.components()) {
        out_ << indent << "  - " << comp->typeName() << (comp->enabled() ? "" : " (disabled)") << ":";
        // A component without type information still gets its line, just with no fields.
        if (const TypeInfo* t = comp->type())
            for (auto& f : t->fields) out_ << " " << f.name << "=" << formatValue(f.get(*comp));
        out_ << "\n";
    }
    for (auto& child : n.children()) printTree(*child, depth + 1);
}

void ScriptRun::printNode(const Command& c) { printTree(node(c.args[0]), 0); }

void ScriptRun::printLog(const Command&) {
    for (auto& line : engine_.log().lines()) out_ << line << "\n";
}

} // namespace gw::runner
