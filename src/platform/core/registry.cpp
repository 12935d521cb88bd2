/*
 * Connects names and JSON to live components: it finds registered types, fields and operations,
 * reads and writes fields, and parses and runs lists of calls. Bad input is reported by throwing
 * FieldError, which writeField turns into false. An action list is checked when it is set, using
 * the same readArgs that checks an operation's arguments, so invoke can take argument counts and
 * types as settled. What invoke must still handle is change since then, such as a target that is
 * gone.
 */
#include "platform/core/registry.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/engine.h"

namespace gw {

Node* PathContext::resolve(const std::string& path) const {
    // Without an engine no path can resolve, so that case ends in the same error as an unknown
    // path.
    Node* n = engine ? engine->resolve(base, path) : nullptr;
    if (!n) throw FieldError("path '" + path + "' resolves to nothing");
    return n;
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(const std::string& n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

const TypeInfo* Registry::find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index id) const {
    auto it = byTypeId_.find(id);
    return it == byTypeId_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [name, t] : types_) out.push_back(t.get());
    return out;
}

std::string FieldRange::describe() const {
    // A maximum at or beyond the largest float counts as no upper limit. An open minimum of 0 then
    // reads "above 0", while a closed range of 0 to 1 reads "from 0 to 1".
    bool noMax = max >= static_cast<double>(std::numeric_limits<float>::max());
    if (noMax) return fmt::format("{} {}", minOpen ? "above" : "at least", min);
    return fmt::format("{} {} to {}", minOpen ? "above" : "from", min, max);
}

// Values that are not numbers pass, so this checks range and not type. An array is checked one
// level deep, and the error shows the whole array rather than the element that failed.
void checkRange(const Json& j, const FieldRange& r) {
    auto one = [&](const Json& v) {
        if (v.is_number() && !r.holds(v.get<double>()))
            throw FieldError("expected a value " + r.describe() + ", got " + codec::shown(j));
    };
    if (j.is_array())
        for (auto& e : j) one(e);
    else
        one(j);
}

namespace codec {

std::string shown(const Json& j) {
    // Escaping to ASCII means the cut below cannot split a multi-byte character, and the replace
    // handler keeps invalid UTF-8 from throwing while an error message is being built.
    std::string text = j.dump(-1, ' ', true, Json::error_handler_t::replace);
    // 117 characters plus the three dots make the limit of 120.
    if (text.size() > 120) text = text.substr(0, 117) + "...";
    return text;
}

std::optional<float> asFloat(const Json& j) {
    if (!j.is_number()) return std::nullopt;
    double d = j.get<double>();
    // No JSON text holds a NaN; one written by code is left to the field's own setter to refuse.
    if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
    // Also refuses infinities. The test is made on the double, before the cast could go out of
    // range.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
}

std::optional<int> asInt(const Json& j) {
    // Must come before the signed test, which is true for unsigned values too; reading a huge
    // unsigned value as signed could wrap it into range. 3000000000 is refused here.
    if (j.is_number_unsigned()) {
        auto u = j.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(u);
    }
    if (j.is_number_integer()) {
        auto i = j.get<long long>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(i);
    }
    if (j.is_number_float()) {
        // Compared as doubles before any cast: a cast of an out-of-range value is undefined.
        double d = j.get<double>();
        // The range test is negated so that NaN fails it as well. 3.0 is accepted as 3, while 3.5
        // is refused.
        if (!(d >= -2147483648.0 && d <= 2147483647.0) || d != std::trunc(d)) return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

bool materialExists(const PathContext& ctx, const std::string& name) {
    // With no engine there is no material list to check against, so any name is accepted.
    return !ctx.engine || ctx.engine->scene().materials.count(name) > 0;
}

Json nodePathJson(Node* n) { return n ? Json(n->path()) : Json(nullptr); }

Component* findComponentForRef(Node* node, const std::function<bool(const Component*)>& isT) {
    if (!node) return nullptr;
    for (auto& c : node->components())
        if (isT(c.get())) return c.get();
    return nullptr;
}

static const char* kindName(ArgKind k) {
    switch (k) {
    case ArgKind::Bool: return "true or false";
    case ArgKind::Int: return "a whole number within the range of an int";
    case ArgKind::Float: return "a number within the range of a float";
    case ArgKind::String: return "a string";
    case ArgKind::Node: return "a node path";
    }
    return "?";
}

// Checks that a call names a known operation with fitting arguments.
static void readAction(Action& a, const Json& j, const PathContext& ctx) {
    if (!j.is_object()) throw FieldError("an action must be an object with \"target\" and \"call\"");
    // Unknown keys are refused so that a misspelt one, such as "arg", is reported instead of being
    // silently ignored.
    for (auto& [k, v] : j.items())
        if (k != "target" && k != "call" && k != "args" && k != "script") throw FieldError("unknown action key '" + k + "'");
    if (!j.contains("call") || !j["call"].is_string()) throw FieldError("an action needs \"call\": \"Type.operation\"");
    std::string call = j["call"].get<std::string>();
    // Splits at the first dot: "Node.SetActive" becomes type "Node" and operation "SetActive", and
    // any later dot stays in the operation.
    auto dot = call.find('.');
    if (dot == std::string::npos) throw FieldError("call '" + call + "' is not Type.operation");
    a.type = call.substr(0, dot);
    a.operation = call.substr(dot + 1);
    a.args = j.value("args", Json::array());
    if (!a.args.is_array()) throw FieldError("\"args\" must be a list");
    if (j.contains("script")) {
        if (!j["script"].is_string()) throw FieldError("\"script\" must be a class name");
        a.script = j["script"].get<std::string>();
    }
    // An explicit null counts as no target given, which only Engine calls accept further down.
    if (j.contains("target") && !j["target"].is_null()) {
        if (!j["target"].is_string()) throw FieldError("\"target\" must be a node path");
        a.target = NodeRef(ctx.resolve(j["target"].get<std::string>()));
        a.targetGiven = true;
    }

    // Each branch below only settles which argument kinds the call expects; the arguments
    // themselves are checked once, after the branches.
    std::vector<ArgKind> kinds;
    const Registry& reg = ctx.engine->registry();
    if (a.type == "Node") {
        if (a.operation == "SetActive") kinds = {ArgKind::Bool};
        else if (a.operation == "Destroy") kinds = {};
        else throw FieldError("unknown operation '" + call + "'");
    } else if (a.type == "Engine") {
        if (a.operation == "LoadScene") kinds = {ArgKind::String};
        else if (a.operation == "SetTimeScale") kinds = {ArgKind::Float};
        else if (a.operation == "SetAudioPause") kinds = {ArgKind::Bool};
        else throw FieldError("unknown operation '" + call + "'");
    } else if (a.type == "Script") {
        if (a.operation != "SetEnabled") throw FieldError("unknown operation '" + call + "'");
        if (a.script.empty() || !reg.find(a.script)) throw FieldError("Script.SetEnabled needs \"script\": a known class");
        kinds = {ArgKind::Bool};
    } else {
        // Any other type name must be registered, and its own operation table supplies the
        // argument kinds.
        const TypeInfo* t = reg.find(a.type);
        if (!t) throw FieldError("unknown type '" + a.type + "' in call '" + call + "'");
        const OpInfo* op = t->op(a.operation);
        if (!op) throw FieldError("type '" + a.type + "' has no operation '" + a.operation + "'");
        kinds = op->args;
    }
    if (a.type != "Engine" && !a.targetGiven) throw FieldError("call '" + call + "' needs a \"target\"");
    if (a.args.size() != kinds.size())
        throw FieldError("call '" + call + "' takes " + std::to_string(kinds.size()) + " argument(s), got " + std::to_string(a.args.size()));
    // The built-in calls have no OpInfo of their own, so this temporary one lets readArgs serve
    // them and registered operations alike. Its name is the full call, which then appears in the
    // error messages.
    OpInfo probe;
    probe.name = call;
    probe.args = kinds;
    auto args = readArgs(probe, a.args, ctx);
    // Comes after readArgs, which has made sure that the one argument is a number; checkRange
    // would let another type through.
    if (a.type == "Engine" && a.operation == "SetTimeScale") checkRange(a.args[0], FieldRange::between(0, Engine::kMaxTimeScale));
    a.nodeArgs.clear();
    for (size_t i = 0; i < args.size(); ++i) {
        // Entry i of nodeArgs belongs to entry i of args, and invoke pairs them by that index.
        a.args[i] = args[i].value;   // as checked: whole numbers as ints
        a.nodeArgs.push_back(NodeRef(args[i].node));
    }
}

void Codec<ActionList>::set(ActionList& v, const Json& j, const PathContext& ctx) {
    if (j.is_null()) { v.actions.clear(); return; }
    if (!j.is_array()) throw FieldError("expected a list of calls");
    // Filled separately and moved into place at the end, so an error in any action leaves the old
    // list untouched.
    ActionList out;
    for (size_t i = 0; i < j.size(); ++i) {
        Action a;
        try {
            readAction(a, j[i], ctx);
        } catch (const FieldError& e) {
            // Actions are numbered from 0 here, so "action 1" is the second in the list.
            throw FieldError("action " + std::to_string(i) + ": " + e.what());
        }
        out.actions.push_back(std::move(a));
    }
    v = std::move(out);
}

void Codec<ActionList>::remap(ActionList& v, const std::function<Node*(Node*)>& f) {
    for (auto& a : v.actions) {
        // Only live references are redirected. The path text kept in args stays as it was read.
        if (Node* n = a.target.get()) a.target = NodeRef(f(n));
        for (auto& r : a.nodeArgs)
            if (Node* n = r.get()) r = NodeRef(f(n));
    }
}

} // namespace codec

Json readField(const Component& component, const std::string& field) {
    // A component without a type, an unknown field and a field without a getter all read as JSON
    // null.
    const FieldInfo* f = component.type() ? component.type()->field(field) : nullptr;
    return f && f->get ? f->get(component) : Json();
}

bool writeField(Component& component, const std::string& field, const Json& value) {
    const FieldInfo* f = component.type() ? component.type()->field(field) : nullptr;
    if (!f || f->readOnly || !f->set) return false;
    try {
        // The component's own node is passed as the base for resolving paths in the value.
        f->set(component, value, PathContext{&component.engine(), &component.node()});
    } catch (const FieldError&) {
        return false;
    } catch (const Json::exception&) {
        return false;
    }
    return true;
}

std::vector<OpArg> readArgs(const OpInfo& op, const Json& args, const PathContext& ctx) {
    // Null stands for an empty list, so an operation without arguments can be called with either.
    Json list = args.is_null() ? Json::array() : args;
    if (!list.is_array()) throw FieldError("arguments must be a list");
    if (list.size() != op.args.size())
        throw FieldError("operation '" + op.name + "' takes " + std::to_string(op.args.size()) + " argument(s), got " + std::to_string(list.size()));
    std::vector<OpArg> out;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& v = list[i];
        OpArg a;
        a.value = v;
        bool ok = true;
        switch (op.args[i]) {
        case ArgKind::Bool: ok = v.is_boolean(); break;
        case ArgKind::Int:
            // Stores the converted int, so 2.0 is passed on as 2.
            if (auto n = codec::asInt(v)) a.value = *n;
            else ok = false;
            break;
        // Only tests that the number fits a float; the value stays as given.
        case ArgKind::Float: ok = codec::asFloat(v).has_value(); break;
        case ArgKind::String: ok = v.is_string(); break;
        case ArgKind::Node:
            // A null node is a valid argument, but a path that resolves to nothing throws from
            // resolve.
            if (v.is_null()) a.node = nullptr;
            else if (v.is_string()) a.node = ctx.resolve(v.get<std::string>());
            else ok = false;
            break;
        }
        // Arguments are numbered from 1 in this message, unlike the actions of a list.
        if (!ok)
            throw FieldError("argument " + std::to_string(i + 1) + " of '" + op.name + "' must be " + codec::kindName(op.args[i]) + ", got " +
                             codec::shown(v));
        out.push_back(std::move(a));
    }
    return out;
}

void ActionList::invoke(Engine& engine) const {
    for (const Action& a : actions) {
        // Looked up afresh for each action, because an earlier one in the list may have destroyed
        // the node.
        Node* target = a.target.get();
        if (a.type == "Engine") {
            if (a.operation == "LoadScene") engine.loadScene(a.args[0].get<std::string>());
            else if (a.operation == "SetTimeScale") engine.setTimeScale(codec::asFloat(a.args[0]).value_or(1.f));
            else if (a.operation == "SetAudioPause") engine.setAudioPause(a.args[0].get<bool>());
            continue;
        }
        if (!target) continue;   // the target is gone: nothing to do
        if (a.type == "Node") {
            if (a.operation == "SetActive") target->setActive(a.args[0].get<bool>());
            else if (a.operation == "Destroy") engine.destroy(target);
            continue;
        }
        if (a.type == "Script") {
            // A node that lacks the script is passed over silently, whereas a missing component
            // further down is logged.
            if (Component* c = target->componentOfType(a.script)) c->setEnabled(a.args[0].get<bool>());
            continue;
        }
        // Found by name at each call, so a component of a derived type can answer for its base.
        Component* c = target->componentOfType(a.type);
        if (!c) {
            engine.log().warn("call " + a.type + "." + a.operation + ": " + target->path() + " has no " + a.type);
            continue;
        }
        std::vector<OpArg> args;
        for (size_t i = 0; i < a.args.size(); ++i) {
            OpArg arg;
            arg.value = a.args[i];
            // A node argument destroyed since the list was set arrives as null, and the call is
            // still made.
            if (i < a.nodeArgs.size()) arg.node = a.nodeArgs[i].get();
            args.push_back(std::move(arg));
        }
        engine.callOperation(*c, a.operation, args);
    }
}

} // namespace gw
