/*
 * Replays a prototype's steps into an engine. Nodes and components are made in step order, with a
 * stack of open nodes supplying the parent, while field values are only queued. A second pass sets
 * them once the whole tree stands, so a value may name a node that comes later in the file. An
 * error in a step or a field does not stop the replay, so one build can gather many lines.
 */
#include "platform/core/scene_prototype.h"

#include "platform/core/log.h"

namespace gw {

// A newline, 0x0a, becomes \x0a: the high four bits pick '0', the low four 'a'. Bytes from 0x80 up
// pass unchanged, so UTF-8 text stays readable; this needs the unsigned char, as a negative value
// would fail the first test.
std::string showControlBytes(const std::string& s) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
        else { out += "\\x"; out += hex[c >> 4]; out += hex[c & 15]; }
    }
    return out;
}

namespace {

// Owns nothing: the node holds the component and the prototype holds the fields, and both must
// last until setFields is done.
struct PendingFields {
    Component* component;
    const ProtoFields* fields;
};

// A value the file did not give is left as createNode made it.
void applyNode(const ProtoNode& p, Node& node) {
    if (p.tag) node.setTag(*p.tag);
    if (p.active) node.setActiveWithoutHooks(*p.active);
    if (p.position) node.setLocalPosition(*p.position);
    if (p.rotation) node.setLocalRotation(*p.rotation);
    if (p.scale) node.setLocalScale(*p.scale);
}

// Fields last: every path of the scene can be resolved now.
void setFields(Engine& engine, const std::vector<std::string>& files, const std::vector<PendingFields>& pending,
               std::vector<std::string>& errors) {
    using Json = nlohmann::json;
    // The queue keeps step order. An override can only find a component that already exists, so
    // its values come after that component's own and win.
    for (auto& p : pending) {
        const TypeInfo* t = p.component->type();
        auto node = [&] { return files[p.fields->file] + ":" + p.fields->nodePath + ": " + t->name; };
        for (auto& v : p.fields->values) {
            // With resolved set, a null info already means there is no such field; otherwise the
            // name is looked up on the type of the component actually found.
            const FieldInfo* f = p.fields->resolved ? v.info : t->field(v.name);
            auto where = [&] { return node() + ": field '" + v.name + "': "; };
            if (!f) {
                errors.push_back(node() + ": unknown field '" + showControlBytes(v.name) + "'");
                continue;
            }
            if (f->readOnly || !f->set) { errors.push_back(where() + "is read-only"); continue; }
            try {
                f->set(*p.component, v.value, PathContext{&engine, &p.component->node()});
            } catch (const FieldError& e) {
                errors.push_back(where() + e.what());
            } catch (const std::exception&) {
                // The replace handler matters: by default dump throws on invalid UTF-8, and here
                // that would escape from the catch block.
                errors.push_back(where() + "bad value " + v.value.dump(-1, ' ', true, Json::error_handler_t::replace));
            }
        }
    }
}

} // namespace

bool ScenePrototype::build(Engine& engine, Scene& scene, std::vector<std::string>& errors) const {
    if (unusable) {
        errors.push_back(*unusable);
        return false;
    }
    // The caller's list may already hold lines, so success means no growth: 3 lines before and 4
    // after gives false.
    std::size_t before = errors.size();
    scene.materials = materials;
    if (sky) scene.sky = *sky;

    std::vector<PendingFields> pending;
    pending.reserve(fields.size());
    std::vector<Node*> open;   // the node being built and its ancestors
    for (const ProtoStep& s : steps) {
        bool inNode = !open.empty();
        switch (s.kind) {
        case ProtoStep::Kind::Error:
            // Compile errors thus appear in file order among the override errors of this loop;
            // field errors follow after the last step.
            errors.push_back(errorLines[s.index]);
            break;
        case ProtoStep::Kind::Node: {
            const ProtoNode& p = nodes[s.index];
            Node* n = engine.createNode(p.name, inNode ? open.back() : nullptr);
            applyNode(p, *n);
            open.push_back(n);
            break;
        }
        case ProtoStep::Kind::EndNode:
            if (inNode) open.pop_back();
            break;
        case ProtoStep::Kind::Component: {
            if (!inNode) { engine.log().warn("scene prototype: a component outside any node, skipped"); break; }
            const ProtoComponent& p = components[s.index];
            auto c = p.type->create();
            c->bindInternal(open.back(), p.type, 0);
            if (p.enabled) c->setEnabledWithoutHooks(*p.enabled);
            // The raw pointer is kept because c gives up ownership here.
            Component* raw = open.back()->addComponent(std::move(c));
            if (p.fields >= 0) pending.push_back({raw, &fields[static_cast<std::size_t>(p.fields)]});
            break;
        }
        case ProtoStep::Kind::Override: {
            if (!inNode) { engine.log().warn("scene prototype: an override outside any node, skipped"); break; }
            const ProtoOverride& o = overrides[s.index];
            // Only nodes made by earlier steps can be found, so the steps of the target must come
            // before the override.
            Node* target = engine.resolve(open.back(), o.path);
            auto where = [&] { return files[o.file] + ":" + o.nodePath; };
            if (!target) {
                errors.push_back(where() + ": override path '" + o.path + "' resolves to nothing");
                break;
            }
            Component* c = target->componentOfType(o.type);
            if (!c) {
                errors.push_back(where() + ": override '" + o.path + "' has no " + o.type);
                break;
            }
            if (o.fields >= 0) pending.push_back({c, &fields[static_cast<std::size_t>(o.fields)]});
            break;
        }
        }
    }
    setFields(engine, files, pending, errors);
    return errors.size() == before;
}

} // namespace gw
