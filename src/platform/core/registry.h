#pragma once
// The type registry: every engine component and script class by name, with its authored
// fields (set from scene files and scenarios, read by expectations) and its operations by
// name (bound buttons, ActionLists, delayed calls, the runner's `call`).
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/action_list.h"
#include "platform/core/component.h"
#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/core/node_pool.h"
#include "platform/core/refs.h"

namespace gw {

using Json = nlohmann::json;
class Engine;
class Registry;

// Thrown by field setters and argument readers; the caller adds file, node path and field.
struct FieldError : std::runtime_error { using std::runtime_error::runtime_error; };

// Resolves a path relative to the node that holds the component ("/Abs/Path", "a/b", "..", ".").
struct PathContext {
    Engine* engine = nullptr;
    Node* base = nullptr;
    Node* resolve(const std::string& path) const;   // throws FieldError when it resolves to nothing
};

// A named material of the scene ("" = none).
struct MaterialRef {
    std::string name;
    bool operator==(const MaterialRef&) const = default;
};

struct FieldInfo {
    std::string name;
    bool readOnly = false;
    std::function<Json(const Component&)> get;
    std::function<void(Component&, const Json&, const PathContext&)> set;
    // Points references into a copied subtree at the copy (nullptr for non-reference fields).
    std::function<void(Component&, const std::function<Node*(Node*)>&)> remap;
};

// An argument of an operation: a JSON literal, or a resolved node for node arguments.
struct OpArg {
    Json value;
    Node* node = nullptr;
};
enum class ArgKind { Bool, Int, Float, String, Node };

struct OpInfo {
    std::string name;
    std::vector<ArgKind> args;
    std::function<void(Component&, const std::vector<OpArg>&)> call;
};

struct TypeInfo {
    std::string name;
    bool isScript = false;
    std::function<std::unique_ptr<Component>()> create;
    std::unique_ptr<Component> (*clone)(const Component&, NodePool&) = nullptr;   // a copy, in the pool
    std::function<bool(const Component*)> isInstance;
    std::type_index typeId = typeid(void);
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    bool hasReferences = false;        // some field points at nodes (remapped in copies)
    bool hasUpdate = true;             // a script class with its own frame hook
    bool hasFixedUpdate = true;        // a script class with its own physics-step hook

    const FieldInfo* field(const std::string& n) const;
    const OpInfo* op(const std::string& n) const;
};

// ---- field codecs -------------------------------------------------------------------------

// A range a numeric field's values must lie in (every element of a vector field); set with
// TypeBuilder::range. Every float field holds finite values within the range of a float.
struct FieldRange {
    double min = -std::numeric_limits<float>::max();
    double max = std::numeric_limits<float>::max();
    bool minOpen = false;                 // min itself is outside
    static FieldRange atLeast(double lo) { return {lo, std::numeric_limits<float>::max(), false}; }
    static FieldRange above(double lo) { return {lo, std::numeric_limits<float>::max(), true}; }
    static FieldRange between(double lo, double hi) { return {lo, hi, false}; }
    bool holds(double v) const { return (minOpen ? v > min : v >= min) && v <= max; }
    std::string describe() const;         // "above 0", "from 0 to 180", ...
};

namespace codec {
// A value as an error line may show it: JSON, non-ASCII escaped, invalid UTF-8 replaced, long
// values cut short.
std::string shown(const Json& j);
// The value as a float when it is a number within the range of a float (a NaN stays a NaN).
std::optional<float> asFloat(const Json& j);
// The value as an int when it is a whole number within the range of an int (1.0 is one).
std::optional<int> asInt(const Json& j);
bool materialExists(const PathContext& ctx, const std::string& name);
template <class T> struct Codec;   // specialised below for each field type

template <> struct Codec<bool> {
    static Json get(const bool& v) { return v; }
    static void set(bool& v, const Json& j, const PathContext&) {
        if (!j.is_boolean()) throw FieldError("expected true or false");
        v = j.get<bool>();
    }
};
template <> struct Codec<int> {
    static Json get(const int& v) { return v; }
    static void set(int& v, const Json& j, const PathContext&) {
        auto n = asInt(j);
        if (!n) throw FieldError("expected a whole number within the range of an int, got " + shown(j));
        v = *n;
    }
};
template <> struct Codec<float> {
    static Json get(const float& v) { return v; }
    static void set(float& v, const Json& j, const PathContext&) {
        auto n = asFloat(j);
        if (!n) throw FieldError("expected a number within the range of a float, got " + shown(j));
        v = *n;
    }
};
template <> struct Codec<std::string> {
    static Json get(const std::string& v) { return v; }
    static void set(std::string& v, const Json& j, const PathContext&) {
        if (!j.is_string()) throw FieldError("expected a string, got " + shown(j));
        v = j.get<std::string>();
    }
};
template <int N> struct VecCodec {
    template <class V> static Json get(const V& v) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    template <class V> static void set(V& v, const Json& j, const PathContext&) {
        if (!j.is_array() || j.size() != N) throw FieldError("expected a list of " + std::to_string(N) + " numbers, got " + shown(j));
        for (int i = 0; i < N; ++i) {
            auto n = asFloat(j[i]);
            if (!n) throw FieldError("expected numbers within the range of a float, got " + shown(j));
            v[i] = *n;
        }
    }
};
template <> struct Codec<Vec2> : VecCodec<2> {};
template <> struct Codec<Vec3> : VecCodec<3> {};
template <> struct Codec<glm::vec4> : VecCodec<4> {};
template <> struct Codec<MaterialRef> {
    static Json get(const MaterialRef& v) { return v.name; }
    static void set(MaterialRef& v, const Json& j, const PathContext& ctx) {
        if (j.is_null()) { v.name.clear(); return; }
        if (!j.is_string()) throw FieldError("expected a material name, got " + shown(j));
        if (!materialExists(ctx, j.get<std::string>())) throw FieldError("no material '" + j.get<std::string>() + "' in the scene");
        v.name = j.get<std::string>();
    }
};
Json nodePathJson(Node* n);
template <> struct Codec<NodeRef> {
    static Json get(const NodeRef& v) { return nodePathJson(v.get()); }
    static void set(NodeRef& v, const Json& j, const PathContext& ctx) {
        if (j.is_null()) { v.reset(); return; }
        if (!j.is_string()) throw FieldError("expected a node path, got " + shown(j));
        v = NodeRef(ctx.resolve(j.get<std::string>()));
    }
    static void remap(NodeRef& v, const std::function<Node*(Node*)>& f) {
        if (Node* n = v.get()) v = NodeRef(f(n));
    }
};
Component* findComponentForRef(Node* node, const std::function<bool(const Component*)>& isT);
template <class T> struct Codec<Ref<T>> {
    static Json get(const Ref<T>& v) { return nodePathJson(v.node()); }
    static void set(Ref<T>& v, const Json& j, const PathContext& ctx) {
        if (j.is_null()) { v.reset(); return; }
        if (!j.is_string()) throw FieldError("expected a node path, got " + shown(j));
        Node* n = ctx.resolve(j.get<std::string>());
        auto* c = findComponentForRef(n, [](const Component* candidate) { return dynamic_cast<const T*>(candidate) != nullptr; });
        if (!c) throw FieldError("node '" + j.get<std::string>() + "' has no component of the needed type");
        v = Ref<T>(static_cast<T*>(c));
    }
    static void remap(Ref<T>& v, const std::function<Node*(Node*)>& f) {
        Node* n = v.node();
        if (!n) return;
        Node* m = f(n);
        if (m == n) return;
        // Same component position on the copied node.
        auto* c = findComponentForRef(m, [](const Component* candidate) { return dynamic_cast<const T*>(candidate) != nullptr; });
        v = c ? Ref<T>(static_cast<T*>(c)) : Ref<T>();
    }
};
template <> struct Codec<ActionList> {
    static Json get(const ActionList& v) { return static_cast<int>(v.actions.size()); }
    static void set(ActionList& v, const Json& j, const PathContext& ctx);
    static void remap(ActionList& v, const std::function<Node*(Node*)>& f);
};
template <class T> struct Codec<std::vector<T>> {
    static Json get(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(Codec<T>::get(e));
        return a;
    }
    static void set(std::vector<T>& v, const Json& j, const PathContext& ctx) {
        if (!j.is_array()) throw FieldError("expected a list, got " + shown(j));
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) Codec<T>::set(out[i], j[i], ctx);
        v = std::move(out);
    }
};

template <class T> concept Remappable = requires(T& v, const std::function<Node*(Node*)>& f) { Codec<T>::remap(v, f); };
template <class T> struct VectorRemap { static constexpr bool value = false; };
template <class T> struct VectorRemap<std::vector<T>> { static constexpr bool value = Remappable<T>; };
} // namespace codec

template <class T> struct ArgOf;
template <> struct ArgOf<bool> { static constexpr ArgKind kind = ArgKind::Bool; static bool read(const OpArg& a) { return a.value.get<bool>(); } };
// Arguments were checked by readArgs; an unchecked one reads as 0.
template <> struct ArgOf<int> { static constexpr ArgKind kind = ArgKind::Int; static int read(const OpArg& a) { return codec::asInt(a.value).value_or(0); } };
template <> struct ArgOf<float> { static constexpr ArgKind kind = ArgKind::Float; static float read(const OpArg& a) { return codec::asFloat(a.value).value_or(0.f); } };
template <> struct ArgOf<std::string> { static constexpr ArgKind kind = ArgKind::String; static std::string read(const OpArg& a) { return a.value.get<std::string>(); } };
template <> struct ArgOf<Node*> { static constexpr ArgKind kind = ArgKind::Node; static Node* read(const OpArg& a) { return a.node; } };

// Throws FieldError when j is a number, or a list of numbers, with an element outside r.
void checkRange(const Json& j, const FieldRange& r);

// Fields of a component reached by name, as scene files and scenarios reach them: the value
// as JSON (null when there is no such field) and a write (false when there is no writable field
// of that name or the value does not fit it).
Json readField(const Component& component, const std::string& field);
bool writeField(Component& component, const std::string& field, const Json& value);

// Checks and converts the JSON arguments of a call against an operation's argument kinds.
// Node arguments are paths resolved with ctx. Throws FieldError.
std::vector<OpArg> readArgs(const OpInfo& op, const Json& args, const PathContext& ctx);

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M> TypeBuilder& field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.get = [member](const Component& c) { return codec::Codec<M>::get(static_cast<const T&>(c).*member); };
        f.set = [member](Component& c, const Json& j, const PathContext& ctx) { codec::Codec<M>::set(static_cast<T&>(c).*member, j, ctx); };
        if constexpr (codec::Remappable<M> || codec::VectorRemap<M>::value) info_.hasReferences = true;
        if constexpr (codec::Remappable<M>) {
            f.remap = [member](Component& c, const std::function<Node*(Node*)>& fn) { codec::Codec<M>::remap(static_cast<T&>(c).*member, fn); };
        } else if constexpr (codec::VectorRemap<M>::value) {
            f.remap = [member](Component& c, const std::function<Node*(Node*)>& fn) {
                for (auto& e : static_cast<T&>(c).*member) codec::Codec<typename M::value_type>::remap(e, fn);
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // A field with its own getter and setter (for engine components whose state is computed).
    template <class V> TypeBuilder& property(const char* name, std::function<V(const T&)> get, std::function<void(T&, const V&)> set) {
        FieldInfo f;
        f.name = name;
        f.get = [get](const Component& c) { return codec::Codec<V>::get(get(static_cast<const T&>(c))); };
        f.set = [set](Component& c, const Json& j, const PathContext& ctx) {
            V v{};
            codec::Codec<V>::set(v, j, ctx);
            set(static_cast<T&>(c), v);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // The range of the field registered last: values outside it are refused.
    TypeBuilder& range(FieldRange r) {
        FieldInfo& f = info_.fields.back();
        auto inner = f.set;
        f.set = [inner, r](Component& c, const Json& j, const PathContext& ctx) {
            checkRange(j, r);
            inner(c, j, ctx);
        };
        return *this;
    }
    // A field read and written as JSON as it stands (structured authored data).
    TypeBuilder& json(const char* name, std::function<Json(const T&)> get, std::function<void(T&, const Json&)> set) {
        FieldInfo f;
        f.name = name;
        f.get = [get](const Component& c) { return get(static_cast<const T&>(c)); };
        f.set = [set](Component& c, const Json& j, const PathContext&) { set(static_cast<T&>(c), j); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // Read-only state shown to expectations.
    TypeBuilder& state(const char* name, std::function<Json(const T&)> get) {
        FieldInfo f;
        f.name = name;
        f.readOnly = true;
        f.get = [get](const Component& c) { return get(static_cast<const T&>(c)); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    template <class... A> TypeBuilder& op(const char* name, void (T::*fn)(A...)) {
        OpInfo o;
        o.name = name;
        o.args = {ArgOf<std::decay_t<A>>::kind...};
        o.call = [fn](Component& c, const std::vector<OpArg>& args) { callWith<A...>(static_cast<T&>(c), fn, args, std::index_sequence_for<A...>{}); };
        info_.ops.push_back(std::move(o));
        return *this;
    }
    TypeBuilder& opFn(const char* name, std::vector<ArgKind> kinds, std::function<void(T&, const std::vector<OpArg>&)> fn) {
        OpInfo o;
        o.name = name;
        o.args = std::move(kinds);
        o.call = [fn](Component& c, const std::vector<OpArg>& args) { fn(static_cast<T&>(c), args); };
        info_.ops.push_back(std::move(o));
        return *this;
    }

private:
    template <class... A, size_t... I>
    static void callWith(T& t, void (T::*fn)(A...), const std::vector<OpArg>& args, std::index_sequence<I...>) {
        (t.*fn)(ArgOf<std::decay_t<A>>::read(args[I])...);
    }
    TypeInfo& info_;
};

// A system of class T, made from the engine when T takes one.
template <class T> std::unique_ptr<EngineSystem> makeSystem(Engine& engine) {
    if constexpr (std::is_constructible_v<T, Engine&>) return std::make_unique<T>(engine);
    else { (void)engine; return std::make_unique<T>(); }
}

class Registry {
public:
    // Registers a component class T under name; describe fills its fields and operations.
    template <class T> TypeBuilder<T> add(const std::string& name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->isScript = std::is_base_of_v<NodeScript, T>;
        info->create = [] {
            auto made = std::unique_ptr<T>(new T());
            made->template recordExactTypeInternal<T>();
            return std::unique_ptr<Component>(std::move(made));
        };
        static_assert(alignof(T) <= alignof(std::max_align_t), "components are at most 16-byte aligned (their pool's blocks)");
        info->clone = [](const Component& c, NodePool& pool) -> std::unique_ptr<Component> {
            auto* copy = new (pool) T(static_cast<const T&>(c));
            copy->template recordExactTypeInternal<T>();
            return std::unique_ptr<Component>(copy);
        };
        info->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        info->typeId = typeid(T);
        if constexpr (std::is_base_of_v<NodeScript, T>) {
            // &T::update names NodeScript's own hook unless T (or a base below NodeScript)
            // declares one: scripts without the hook are left out of that phase's walk.
            info->hasUpdate = !std::is_same_v<decltype(&T::update), void (NodeScript::*)()>;
            info->hasFixedUpdate = !std::is_same_v<decltype(&T::fixedUpdate), void (NodeScript::*)()>;
        }
        TypeInfo& ref = *info;
        // A second registration under a name replaces the first (tests put stand-ins in place).
        if (auto old = types_.find(name); old != types_.end())
            for (auto it = byTypeId_.begin(); it != byTypeId_.end();)
                it = it->second == old->second.get() ? byTypeId_.erase(it) : std::next(it);
        byTypeId_[typeid(T)] = &ref;
        types_[name] = std::move(info);
        return TypeBuilder<T>(ref);
    }
    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index id) const;
    std::vector<const TypeInfo*> all() const;

    // Program-start reset of the game's statics.
    void onProgramStart(std::function<void(Engine&)> reset) { resets_.push_back(std::move(reset)); }
    const std::vector<std::function<void(Engine&)>>& programStartResets() const { return resets_; }

    // A system every engine made over this registry has (made from the engine, in the order of
    // registration); a second registration of the same class is ignored.
    using SystemFactory = std::function<std::unique_ptr<EngineSystem>(Engine&)>;
    template <class T> void addSystem() {
        for (auto& [type, make] : systems_)
            if (type == typeid(T)) return;
        systems_.emplace_back(typeid(T), [](Engine& e) { return makeSystem<T>(e); });
    }
    const std::vector<std::pair<std::type_index, SystemFactory>>& systems() const { return systems_; }

private:
    std::map<std::string, std::unique_ptr<TypeInfo>> types_;
    std::map<std::type_index, const TypeInfo*> byTypeId_;
    std::vector<std::function<void(Engine&)>> resets_;
    std::vector<std::pair<std::type_index, SystemFactory>> systems_;
};

} // namespace gw
