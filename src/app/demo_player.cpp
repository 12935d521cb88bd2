/*
 * Turns an authored list of text lines into scenario commands and plays them against the running
 * engine through the pointer, the physics system and the control axes. Starting parses the plan
 * once; every update then runs commands from the current step until one has to wait, the plan ends
 * or it gives up. Waiting is judged on unscaled engine time counted from the moment the current
 * step began. Parsing must come before the first update, because with no commands the first update
 * would count the plan as done.
 */
#include "app/demo_player.h"

#include <cmath>
#include <utility>

#include "platform/core/engine.h"
#include "platform/input/pointer_input.h"
#include "platform/physics/physics_system.h"

namespace gw {

namespace {

// Numbers match within tol, and arrays match element by element with the same tol, so [1, 2]
// equals [1.00005, 2] at 0.0001. Arrays of different length never match, and other kinds need
// exact equality.
bool sameValue(const Json& want, const Json& got, double tol) {
    if (want.is_number() && got.is_number()) return std::fabs(want.get<double>() - got.get<double>()) <= tol;
    if (want.is_array() && got.is_array()) {
        if (want.size() != got.size()) return false;
        for (size_t i = 0; i < want.size(); ++i)
            if (!sameValue(want[i], got[i], tol)) return false;
        return true;
    }
    if (want.is_string() && got.is_string()) return want == got;
    return want == got;
}

} // namespace

Node* DemoPlayer::nodeAt(const std::string& path) { return engine().resolve(&node(), path); }

// Joins and parses the lines the same way start() does, so a plan accepted here also parses there.
// An empty string means no error.
std::string DemoPlayer::validate() const {
    std::string text;
    for (auto& line : plan) text += line + "\n";
    scenario::Script script = scenario::parseScript(text);
    if (script.error) return "plan line " + std::to_string(script.error->line) + ": " + script.error->message;
    return {};
}

void DemoPlayer::start() {
    std::string text;
    for (auto& line : plan) text += line + "\n";
    scenario::Script script = scenario::parseScript(text);
    if (script.error) {
        engine().log().warn("demo plan of " + node().path() + ", line " + std::to_string(script.error->line) + ": " +
                            script.error->message);
        // Finished is set so that update() does nothing for a plan that did not parse.
        finished = true;
        return;
    }
    // step is left as it is, so a value set beforehand makes the plan begin at that command.
    commands_ = std::move(script.commands);
    engine().log().write("demo: start");
}

void DemoPlayer::update() {
    // Commands that complete at once run one after another within a single frame; only a command
    // that returns false holds the loop until the next update.
    while (!finished) {
        if (step < 0) {
            engine().log().warn("demo plan of " + node().path() + ": step " + std::to_string(step) + " is before its first line");
            finished = true;
            return;
        }
        if (step >= static_cast<int>(commands_.size())) {
            finished = true;
            engine().log().write("demo: done");
            return;
        }
        const scenario::Command& c = commands_[static_cast<size_t>(step)];
        // The clock is taken once per step; taking it on every update would keep elapsed at zero
        // and no wait would end.
        if (!stepStarted_) {
            stepStarted_ = true;
            stepBegan_ = engine().unscaledTime();
        }
        // A step that waits or gives up leaves step unchanged, so it still points at that command.
        if (!runStep(c)) return;
        ++step;
        stepStarted_ = false;
    }
}

bool DemoPlayer::runStep(const scenario::Command& c) {
    PointerInput pointer(engine());
    // A missing node is only logged; the callers below still report the step as done, so the plan
    // goes on without that action.
    auto target = [&](size_t i) -> Node* {
        Node* n = nodeAt(c.args.at(i).text);
        if (!n) engine().log().warn("demo: line " + std::to_string(step + 1) + ": no node " + c.args.at(i).text);
        return n;
    };
    double elapsed = engine().unscaledTime() - stepBegan_;
    if (c.name == "axis") { engine().setAxis(c.args.at(0).text, static_cast<float>(c.args.at(1).number)); return true; }
    if (c.name == "press") { if (Node* n = target(0)) pointer.press(*n); return true; }
    if (c.name == "release") { if (Node* n = target(0)) pointer.release(*n); return true; }
    if (c.name == "click") { if (Node* n = target(0)) pointer.click(*n); return true; }
    if (c.name == "tap") { if (Node* n = target(0)) engine().system<PhysicsSystem>().tap(*n); return true; }
    if (c.name == "drag") {
        Node* n = target(0);
        Node* onto = target(1);
        if (n && onto) pointer.drag(*n, pointer.centreOf(*onto));
        return true;
    }
    // The small margin keeps rounding in the summed frame times from costing an extra frame: with
    // wait 1, an elapsed 0.9999999 is enough.
    if (c.name == "wait") return elapsed + 1e-6 >= c.args.at(0).number;
    if (c.name == "until") {
        // The condition is tested before the limit, so one that comes true on the very frame the
        // time runs out still counts.
        if (!c.expectation.empty() && holds(c.expectation.front())) return true;
        // Without a limit this is 0, so the condition gets a single test and the plan gives up if
        // it fails.
        double within = c.args.empty() ? 0 : c.args.back().number;
        if (elapsed >= within) {
            engine().log().write("demo: gave up at line " + std::to_string(step + 1) + ": " + c.source);
            finished = true;
        }
        return false;
    }
    engine().log().warn("demo: line " + std::to_string(step + 1) + ": '" + c.name + "' is not a player's action");
    return true;
}

bool DemoPlayer::holds(const scenario::Command& e) {
    double tol = e.tolerance.value_or(0.0001);
    if (e.name == "expect active") {
        Node* n = nodeAt(e.args.at(0).text);
        // A missing node counts as inactive, so waiting for "false" also succeeds once the node is
        // gone.
        return (n && n->activeInTree()) == e.args.at(1).flag;
    }
    if (e.name == "expect text") {
        Node* n = nodeAt(e.args.at(0).text);
        auto* t = n ? n->componentOfType("Text") : nullptr;
        if (!t) return false;
        return t->type()->field("text")->get(*t) == Json(e.args.at(1).text);
    }
    if (e.name == "expect field") {
        Node* n = nodeAt(e.args.at(0).text);
        const std::string& tf = e.args.at(1).text;
        // Split at the first dot: "Text.text" gives the component type "Text" and the field
        // "text". Without a dot the condition never holds.
        auto dot = tf.find('.');
        if (!n || dot == std::string::npos) return false;
        Component* comp = n->componentOfType(tf.substr(0, dot));
        if (!comp) return false;
        std::string field = tf.substr(dot + 1);
        // The enabled state is read from the component itself, ahead of the lookup among its
        // registered fields.
        if (field == "enabled") return sameValue(e.args.at(2).value, Json(comp->enabled()), tol);
        const FieldInfo* f = comp->type()->field(field);
        return f && sameValue(e.args.at(2).value, f->get(*comp), tol);
    }
    if (e.name == "expect position") {
        Node* n = nodeAt(e.args.at(0).text);
        if (!n) return false;
        Vec3 want(static_cast<float>(e.args.at(1).number), static_cast<float>(e.args.at(2).number), static_cast<float>(e.args.at(3).number));
        // Positions use their own default of 0.5, not the 0.0001 used for field values.
        return glm::distance(n->position(), want) <= (e.tolerance ? *e.tolerance : 0.5);
    }
    engine().log().warn("demo: '" + e.name + "' cannot be waited for");
    return false;
}

void registerDemoPlayer(Registry& r) {
    r.add<DemoPlayer>("DemoPlayer")
        .field("plan", &DemoPlayer::plan)
        .field("step", &DemoPlayer::step)
        .range(FieldRange::atLeast(0))
        .field("finished", &DemoPlayer::finished);
}

} // namespace gw
