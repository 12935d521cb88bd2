/*
 * Turns the JSON of a scene file into a ScenePrototype: flat arrays of nodes, components, field
 * sets, overrides and error lines, tied together by one list of steps that gives the order in
 * which to replay them. begin() clears the state, streamNode() takes top-level nodes one at a time
 * as they arrive, and finish() handles the rest of the document and hands the result over. Both
 * routes go through node(), which expands templates by merging JSON and calling itself, then lets
 * nodeBody() record the node and recurse into its children. Bad input becomes an error step among
 * the others, so compiling goes on past most mistakes. The input JSON is consumed on the way,
 * since strings and field values are moved out of it.
 */
#include "platform/core/scene_compiler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/registry.h"
#include "platform/core/scene_loader.h"
#include "platform/core/template_shelf.h"

namespace gw {

using Json = nlohmann::json;

namespace {

// A number a float holds (JSON numbers may go up to the range of a double).
bool fitsFloat(const Json& j) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // The test runs on the double, before any narrowing: 1e39 is a valid JSON number but exceeds a
    // float's maximum of about 3.4e38, so it is refused here.
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

// On failure out may be half written: [1, 2, "x"] sets x and y and then returns false. Callers
// must use out only after true.
bool readVec3(const Json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!fitsFloat(j[i])) return false;
        out[static_cast<int>(i)] = static_cast<float>(j[i].get<double>());
    }
    return true;
}

} // namespace

// The keys a node object may have, found in one pass over its members.
struct NodeKeys {
    // These point into the node object itself and are null for an absent key. They hold only while
    // that object lives and gains or loses no members.
    Json* name = nullptr;
    Json* tag = nullptr;
    Json* active = nullptr;
    Json* position = nullptr;
    Json* rotation = nullptr;
    Json* scale = nullptr;
    Json* templ = nullptr;
    Json* components = nullptr;
    Json* children = nullptr;
    Json* override = nullptr;
    std::vector<const std::string*> unknown;   // in key order

    // get_ref throws when j is not an object, so node() checks that first.
    explicit NodeKeys(Json& j) {
        for (auto& [k, v] : j.get_ref<Json::object_t&>()) {
            if (Json** slot = slotOf(k)) *slot = &v;
            else unknown.push_back(&k);
        }
    }
    Json** slotOf(const std::string& k) {
        // Switching on the length first leaves at most five string comparisons for a key, and none
        // for a length that no known key has.
        switch (k.size()) {
        case 3: return k == "tag" ? &tag : nullptr;
        case 4: return k == "name" ? &name : nullptr;
        case 5: return k == "scale" ? &scale : nullptr;
        case 6: return k == "active" ? &active : nullptr;
        case 8:
            if (k == "position") return &position;
            if (k == "rotation") return &rotation;
            if (k == "template") return &templ;
            if (k == "children") return &children;
            if (k == "override") return &override;
            return nullptr;
        case 10: return k == "components" ? &components : nullptr;
        default: return nullptr;
        }
    }
};

namespace {

bool isBuiltInSky(const std::string& s) { return s == "Snow" || s == "Desert" || s == "Day"; }

std::string shown(const std::string& s) { return showControlBytes(s); }

void appendShown(std::string& out, const std::string& s) {
    // The unsigned char parameter matters: as a signed char, the bytes of a UTF-8 letter would be
    // negative, fall below 0x20 and count as control bytes.
    bool plain = std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= 0x20 && c != 0x7f; });
    if (plain) out += s;
    else out += showControlBytes(s);
}

} // namespace

// The text goes into errorLines and a step holds its index, so a replay meets the error at the
// point where it arose between nodes and components.
void SceneCompiler::error(std::string line) {
    out_.errorLines.push_back(std::move(line));
    step(ProtoStep::Kind::Error, out_.errorLines.size() - 1);
}

void SceneCompiler::step(ProtoStep::Kind kind, std::size_t index) { out_.steps.push_back({kind, static_cast<std::uint32_t>(index)}); }

void SceneCompiler::begin(const std::string& file) {
    // A fresh prototype is needed for each scene because finish() moves out_ away. Clearing
    // stopped_ matters as well: left set, it would make node() ignore the whole next scene.
    out_ = ScenePrototype{};
    file_ = file;
    streamed_ = 0;
    nodesBuilt_ = 0;
    stopped_ = false;
}

void SceneCompiler::streamNode(Json& nj) {
    ++streamed_;
    node(nj, file_, "", 0);
}

ScenePrototype SceneCompiler::finish(Json& j) {
    const std::string& fname = file_;
    // Here the caller gets a new prototype with just the reason in it; whatever was streamed
    // before stays behind in out_.
    if (!j.is_object()) {
        ScenePrototype bad;
        bad.unusable = fname + ": a scene file holds one object";
        return bad;
    }
    // The scene's own errors go first: set the node steps so far aside.
    std::vector<ProtoStep> nodeSteps;
    nodeSteps.swap(out_.steps);
    sceneKeys(j, fname);
    Json empty = Json::array();
    Json& nodes = j.contains("nodes") ? j["nodes"] : empty;
    if (!nodes.is_array()) error(fname + ": \"nodes\" must be a list");
    // Streamed nodes go back in before the loop below appends those still in the document.
    out_.steps.insert(out_.steps.end(), nodeSteps.begin(), nodeSteps.end());
    if (nodes.is_array())
        for (auto& nj : nodes) {
            node(nj, fname, "", 0);
            nj = nullptr;   // its memory serves the prototype and the scene
        }
    out_.steps.shrink_to_fit();
    return std::move(out_);
}

void SceneCompiler::sceneKeys(Json& j, const std::string& fname) {
    for (auto& [k, v] : j.items())
        if (k != "name" && k != "sky" && k != "materials" && k != "nodes") error(fname + ": unknown scene key '" + shown(k) + "'");

    // Materials are read before the sky because the sky name is looked up among them.
    if (j.contains("materials")) {
        if (!j["materials"].is_object()) error(fname + ": \"materials\" must be an object");
        else
            for (auto& [mname, mj] : j["materials"].items()) {
                MaterialDef m;
                if (!mj.is_object()) { error(fname + ": material '" + mname + "' must be an object"); continue; }
                for (auto& [k, v] : mj.items()) {
                    // A colour of the wrong length or with a non-number fails this condition and
                    // falls through to the "bad or unknown key" error below.
                    if (k == "color" && v.is_array() && v.size() == 4 && std::all_of(v.begin(), v.end(), fitsFloat))
                        for (size_t i = 0; i < 4; ++i) m.color[static_cast<int>(i)] = static_cast<float>(v[i].get<double>());
                    else if (k == "texture" && v.is_string()) m.texture = v.get<std::string>();
                    else if (k == "sky" && v.is_string()) m.sky = v.get<std::string>();
                    else error(fname + ": material '" + shown(mname) + "': bad or unknown key '" + shown(k) + "'");
                }
                // A material with a bad key is still stored, with defaults for what could not be
                // read, so a sky naming it does not raise a second error.
                out_.materials[mname] = m;
            }
    }
    if (j.contains("sky")) {
        if (!j["sky"].is_string()) error(fname + ": \"sky\" must be a material name");
        else {
            std::string sky = j["sky"].get<std::string>();
            if (!out_.materials.count(sky) && !isBuiltInSky(sky))
                error(fname + ": sky '" + sky + "' is neither a material of the scene nor Snow, Desert or Day");
            out_.sky = sky;
        }
    }
}

void SceneCompiler::node(Json& j, const std::string& file, const std::string& parentPath, int depth) {
    // Once a limit has been hit, the remaining calls return at once, which gives one error instead
    // of one for each node left.
    if (stopped_) return;
    if (!j.is_object()) { error(file + ":" + parentPath + ": a node must be an object"); return; }
    // Depth grows by one for a child and by one for a template expansion, so a template that
    // includes itself through a child adds two per round until it gets here.
    if (depth > SceneLoader::kMaxNodeNesting) {
        error(file + ":" + parentPath + ": nodes nested more than " + std::to_string(SceneLoader::kMaxNodeNesting) +
              " deep (a template that includes itself?)");
        stopped_ = true;
        return;
    }
    NodeKeys keys(j);
    if (!keys.name || !keys.name->is_string() || keys.name->get_ref<const std::string&>().empty()) {
        error(file + ":" + parentPath + "/?: node needs a \"name\" that is a non-empty string");
        return;
    }
    // The document dies with the compile: its strings move into the prototype.
    std::string name = std::move(keys.name->get_ref<std::string&>());
    std::string path;
    path.reserve(parentPath.size() + 1 + name.size());
    path += parentPath;
    path += '/';
    // Parent "/Car" and name "Wheel" give "/Car/Wheel". The path is built before the name checks
    // below so that their errors can show it.
    appendShown(path, name);
    // A slash in a name would make it look like two levels of a path.
    if (name.find('/') != std::string::npos) { error(file + ":" + path + ": no \"/\" in node names"); return; }
    if (name.find('\0') != std::string::npos) { error(file + ":" + path + ": no NUL in node names"); return; }
    for (const std::string* k : keys.unknown) error(file + ":" + path + ": unknown node key '" + shown(*k) + "'");

    if (keys.templ) {
        if (!keys.templ->is_string()) { error(file + ":" + path + ": \"template\" must be a name"); return; }
        expandTemplate(j, name, file, parentPath, path, depth);
        return;
    }
    nodeBody(keys, std::move(name), file, path, depth);
}

// A template's tree first; this node's own keys win, its components and children come after.
void SceneCompiler::expandTemplate(Json& j, const std::string& name, const std::string& file, const std::string& parentPath,
                                   const std::string& path, int depth) {
    std::string tname = j["template"].get<std::string>();
    std::string why;
    // The template is const and belongs to the shelf, so its values are copied below, while the
    // node's own are moved.
    const Json* t = templates_.find(tname, why);
    if (!t) { error(file + ":" + path + ": template '" + shown(tname) + "': " + why); return; }
    Json merged = Json::object();
    // A "template" key of the template itself is kept on purpose: node() then finds it in merged
    // and expands the next one in the chain.
    for (auto& [k, v] : t->items())
        if (k != "name" && k != "components" && k != "children" && k != "override") merged[k] = v;
    for (auto& [k, v] : j.items()) {
        // The node's own "template" must not be carried over, or merged would expand the same
        // template again until the nesting limit.
        if (k == "components" || k == "children" || k == "override" || k == "template") continue;
        // A key is replaced whole: position [1, 0, 0] in the template and [0, 2, 0] here give [0,
        // 2, 0].
        merged[k] = std::move(v);
    }
    // node() has already moved the string out of j, so the value copied by the loop above is not
    // the name; this puts it back.
    merged["name"] = name;
    std::string tfile = "templates/" + shown(tname) + ".json";
    for (const char* key : {"components", "children", "override"}) {
        Json list = Json::array();
        if (t->contains(key)) {
            const Json& inherited = (*t)[key];
            if (!inherited.is_array()) {
                error(tfile + ": \"" + key + "\" must be a list (used by " + file + ":" + path + ")");
                return;
            }
            list = inherited;
        }
        if (j.contains(key)) {
            Json& own = j[key];
            if (!own.is_array()) {
                error(file + ":" + path + ": \"" + key + "\" must be a list");
                return;
            }
            // The template's entries stay first: components [A, B] there and [C] here become [A,
            // B, C].
            for (auto& e : own) list.push_back(std::move(e));
        }
        merged[key] = std::move(list);
    }
    // The parent's path is passed, not this node's, because node() appends the name again. Later
    // errors in the merged node are reported under the template's file.
    node(merged, tfile, parentPath, depth + 1);
}

void SceneCompiler::nodeBody(NodeKeys& keys, std::string name, const std::string& file, const std::string& path, int depth) {
    // The nesting limit does not bound the count: two children at each level already make over a
    // million nodes after 20 levels. Hence a separate total for the scene.
    if (++nodesBuilt_ > SceneLoader::kMaxSceneNodes) {
        error(file + ":" + path + ": more than " + std::to_string(SceneLoader::kMaxSceneNodes) +
              " nodes in one scene (templates that include each other many times?)");
        stopped_ = true;
        return;
    }
    std::size_t index = out_.nodes.size();
    out_.nodes.emplace_back();
    out_.nodes[index].name = std::move(name);
    step(ProtoStep::Kind::Node, index);
    // The node is fetched by index at each use. Children append to out_.nodes, which may
    // reallocate and leave a kept reference dangling.
    auto own = [&]() -> ProtoNode& { return out_.nodes[index]; };

    if (keys.tag) {
        if (keys.tag->is_string()) own().tag = keys.tag->get<std::string>();
        else error(file + ":" + path + ": \"tag\" must be a string");
    }
    if (keys.active) {
        if (keys.active->is_boolean()) own().active = keys.active->get<bool>();
        else error(file + ":" + path + ": \"active\" must be true or false");
    }
    // One variable serves all three vectors. That works because readVec3() has set x, y and z
    // whenever it returns true.
    Vec3 v;
    if (keys.position) {
        if (readVec3(*keys.position, v)) own().position = v;
        else error(file + ":" + path + ": \"position\" must be [x, y, z]");
    }
    if (keys.rotation) {
        if (readVec3(*keys.rotation, v)) own().rotation = eulerToQuat(v);
        else error(file + ":" + path + ": \"rotation\" must be [x, y, z]");
    }
    if (keys.scale) {
        // Zero is accepted; a negative part is reported and leaves the scale at its default.
        if (!readVec3(*keys.scale, v)) error(file + ":" + path + ": \"scale\" must be [x, y, z]");
        else if (v.x < 0 || v.y < 0 || v.z < 0) error(file + ":" + path + ": \"scale\" must not be negative");
        else own().scale = v;
    }

    if (Json* comps = keys.components) {
        if (!comps->is_array()) error(file + ":" + path + ": \"components\" must be a list");
        else
            for (auto& cj : *comps) component(cj, file, path);
    }
    if (Json* kids = keys.children) {
        // Recursing here puts a child's steps inside its parent's: A with child B gives Node A,
        // Node B, EndNode, EndNode.
        if (!kids->is_array()) error(file + ":" + path + ": \"children\" must be a list");
        else
            for (auto& kj : *kids) node(kj, file, path, depth + 1);
    }
    // Overrides set fields of components inside the template, after their own fields.
    if (Json* ov = keys.override) {
        if (!ov->is_array()) error(file + ":" + path + ": \"override\" must be a list");
        else
            for (auto& o : *ov) override(o, file, path);
    }
    // Nothing returns between the Node step and this one, so the two stay paired even when a limit
    // stops the compile inside a child. The index is unused.
    step(ProtoStep::Kind::EndNode, 0);
}

void SceneCompiler::component(Json& cj, const std::string& file, const std::string& path) {
    Json* typeName = nullptr;
    Json* enabled = nullptr;
    Json* fields = nullptr;
    std::vector<const std::string*> unknown;
    // A component that is not an object leaves typeName null and so gets the same error as one
    // without a type.
    if (cj.is_object())
        for (auto& [k, v] : cj.get_ref<Json::object_t&>()) {
            if (k == "type") typeName = &v;
            else if (k == "enabled") enabled = &v;
            else if (k == "fields") fields = &v;
            else unknown.push_back(&k);
        }
    if (!typeName || !typeName->is_string()) {
        error(file + ":" + path + ": a component needs \"type\"");
        return;
    }
    const std::string& type = typeName->get_ref<const std::string&>();
    for (const std::string* k : unknown) error(file + ":" + path + ": " + shown(type) + ": unknown component key '" + shown(*k) + "'");
    const TypeInfo* info = registry_.find(type);
    if (!info) { error(file + ":" + path + ": unknown component type '" + shown(type) + "'"); return; }
    ProtoComponent c;
    // This is a bare pointer into the registry. Registering the type's name again destroys the old
    // TypeInfo, so a prototype must not be used after that or outlive the registry.
    c.type = info;
    if (enabled) {
        if (enabled->is_boolean()) c.enabled = enabled->get<bool>();
        else error(file + ":" + path + ": " + type + ": \"enabled\" must be true or false");
    }
    std::size_t index = out_.components.size();
    out_.components.push_back(c);
    // The step comes before the fields are read, so an error about them follows its component.
    step(ProtoStep::Kind::Component, index);
    if (fields) {
        if (!fields->is_object()) error(file + ":" + path + ": " + type + ": \"fields\" must be an object");
        else out_.components[index].fields = fieldsOf(*fields, file, path, info);
    }
}

void SceneCompiler::override(Json& o, const std::string& file, const std::string& path) {
    if (!o.is_object() || !o.contains("path") || !o["path"].is_string() || !o.contains("type") || !o["type"].is_string() ||
        (o.contains("fields") && !o["fields"].is_object())) {
        error(file + ":" + path + ": an override needs \"path\", \"type\" and \"fields\"");
        return;
    }
    ProtoOverride ov;
    ov.path = o["path"].get<std::string>();
    ov.type = o["type"].get<std::string>();
    ov.file = fileIndex(file);
    ov.nodePath = path;
    // The component is found in the built tree, so its fields are looked up then.
    if (o.contains("fields")) ov.fields = fieldsOf(o["fields"], file, path + "/" + ov.path, nullptr);
    out_.overrides.push_back(std::move(ov));
    step(ProtoStep::Kind::Override, out_.overrides.size() - 1);
}

std::uint32_t SceneCompiler::fileIndex(const std::string& file) {
    auto& files = out_.files;
    // The search runs from the back, where the file in use most recently added is found first.
    // Testing i before decrementing ends the loop at 0 without wrapping and copes with an empty
    // list.
    for (std::size_t i = files.size(); i-- > 0;)
        if (files[i] == file) return static_cast<std::uint32_t>(i);
    files.push_back(file);
    return static_cast<std::uint32_t>(files.size() - 1);
}

int SceneCompiler::fieldsOf(Json& fields, const std::string& file, std::string nodePath, const TypeInfo* type) {
    // -1 stands for no fields; otherwise the result is an index into out_.fields.
    if (fields.empty()) return -1;
    ProtoFields f;
    f.file = fileIndex(file);
    f.nodePath = std::move(nodePath);
    // This tells two kinds of null field pointer apart: with a type given, null means that it has
    // no field of that name; without one, the lookup has not been made yet.
    f.resolved = type != nullptr;
    f.values.reserve(fields.size());
    // nlohmann::json keeps object keys sorted, so the values are stored in key order, not in the
    // order written in the file.
    for (auto& [k, v] : fields.items()) f.values.push_back({type ? type->field(k) : nullptr, k, std::move(v)});
    out_.fields.push_back(std::move(f));
    return static_cast<int>(out_.fields.size() - 1);
}

} // namespace gw
