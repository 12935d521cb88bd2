#include "platform/core/scene_loader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <fstream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/json_text.h"

namespace gw {

using Json = nlohmann::json;
namespace fs = std::filesystem;

struct SceneLoader::Pending {
    Component* component;
    Json fields;
    std::string file;
    std::string nodePath;
};

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool readJson(const fs::path& file, Json& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) { error = "cannot read the file"; return false; }
    std::stringstream ss;
    ss << in.rdbuf();
    if (auto e = parseJsonText(ss.str(), out)) {
        error = e->describe();
        return false;
    }
    return true;
}

// A number a float holds (JSON numbers may go up to the range of a double).
bool fitsFloat(const Json& j) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

bool readVec3(const Json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!fitsFloat(j[i])) return false;
        out[static_cast<int>(i)] = static_cast<float>(j[i].get<double>());
    }
    return true;
}

// A name as an error line may show it: control bytes (a NUL among them) as \xNN.
std::string shown(const std::string& s) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
        else { out += "\\x"; out += hex[c >> 4]; out += hex[c & 15]; }
    }
    return out;
}

// The list under key of a node or template, empty when absent; false when it is not a list.
bool listOf(const Json& j, const char* key, Json& out) {
    if (!j.contains(key)) { out = Json::array(); return true; }
    if (!j[key].is_array()) return false;
    out = j[key];
    return true;
}

const std::vector<std::string> kNodeKeys = {"name", "tag", "active", "position", "rotation", "scale", "template",
                                            "components", "children", "override"};
const std::vector<std::string> kBuiltInSkies = {"Snow", "Desert", "Day"};

} // namespace

bool SceneLoader::openContent(const fs::path& dir, std::vector<std::string>& errors) {
    dir_ = dir;
    scenes_.clear();
    fs::path list = dir / "scenes.json";
    Json j;
    std::string err;
    if (!readJson(list, j, err)) { errors.push_back(list.string() + ": " + err); return false; }
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty()) {
        errors.push_back(list.string() + ": expected {\"scenes\": [\"Name\", ...]} with at least one scene");
        return false;
    }
    bool ok = true;
    for (auto& s : j["scenes"]) {
        if (!s.is_string() || s.get<std::string>().empty()) {
            errors.push_back(list.string() + ": scene names must be non-empty strings");
            return false;
        }
        const std::string& name = s.get_ref<const std::string&>();
        // A scene name is a file name inside the content folder.
        if (name.find_first_of(std::string("/\\:\0", 4)) != std::string::npos || name == "." || name == "..") {
            errors.push_back(list.string() + ": scene name '" + shown(name) + "' is not a file name inside the content folder");
            ok = false;
            continue;
        }
        if (canonicalName(name)) {
            errors.push_back(list.string() + ": scene '" + shown(name) + "' is listed twice");
            ok = false;
            continue;
        }
        scenes_.push_back(name);
    }
    if (!ok) scenes_.clear();
    return ok;
}

std::optional<std::string> SceneLoader::canonicalName(const std::string& name) const {
    for (auto& s : scenes_)
        if (lower(s) == lower(name)) return s;
    return std::nullopt;
}

bool SceneLoader::loadTemplate(const std::string& name, const std::string& file, const std::string& nodePath, Json& out,
                               std::vector<std::string>& errors) {
    auto fail = [&](const std::string& msg) {
        errors.push_back(file + ":" + nodePath + ": template '" + shown(name) + "': " + msg);
        return false;
    };
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find("..") != std::string::npos || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos || name.find('\0') != std::string::npos)
        return fail("not a template name inside the content folder");
    fs::path root = fs::weakly_canonical(dir_ / "templates");
    fs::path path = fs::weakly_canonical(root / (name + ".json"));
    auto rel = path.lexically_relative(root);
    if (rel.empty() || rel.native().rfind("..", 0) == 0) return fail("not a template name inside the content folder");
    std::string err;
    if (!readJson(path, out, err)) return fail((fs::exists(path) ? err : "no such template"));
    if (!out.is_object()) return fail("a template holds one node object");
    return true;
}

Node* SceneLoader::buildNode(const Json& jin, Node* parent, const std::string& file, const std::string& parentPath,
                             std::vector<Pending>& pending, std::vector<std::string>& errors, int depth) {
    if (stopped_) return nullptr;
    if (!jin.is_object()) { errors.push_back(file + ":" + parentPath + ": a node must be an object"); return nullptr; }
    if (depth > kMaxNodeNesting) {
        errors.push_back(file + ":" + parentPath + ": nodes nested more than " + std::to_string(kMaxNodeNesting) +
                         " deep (a template that includes itself?)");
        stopped_ = true;
        return nullptr;
    }
    if (!jin.contains("name") || !jin["name"].is_string() || jin["name"].get_ref<const std::string&>().empty()) {
        errors.push_back(file + ":" + parentPath + "/?: node needs a \"name\" that is a non-empty string");
        return nullptr;
    }
    std::string name = jin["name"].get<std::string>();
    std::string path = parentPath + "/" + shown(name);
    if (name.find('/') != std::string::npos) { errors.push_back(file + ":" + path + ": no \"/\" in node names"); return nullptr; }
    if (name.find('\0') != std::string::npos) { errors.push_back(file + ":" + path + ": no NUL in node names"); return nullptr; }
    for (auto& [k, v] : jin.items())
        if (std::find(kNodeKeys.begin(), kNodeKeys.end(), k) == kNodeKeys.end())
            errors.push_back(file + ":" + path + ": unknown node key '" + shown(k) + "'");

    // A template's tree first; this node's own keys win, its components and children come after.
    const Json& j = jin;
    const std::string& nodeFile = file;
    if (jin.contains("template")) {
        if (!jin["template"].is_string()) { errors.push_back(file + ":" + path + ": \"template\" must be a name"); return nullptr; }
        Json t;
        std::string tname = jin["template"].get<std::string>();
        if (!loadTemplate(tname, file, path, t, errors)) return nullptr;
        // Expand the template's own template (if any) first.
        Json merged = t;
        merged.erase("name");
        for (auto& [k, v] : jin.items()) {
            if (k == "components" || k == "children" || k == "override" || k == "template") continue;
            merged[k] = v;
        }
        merged["name"] = name;
        std::string tfile = "templates/" + shown(tname) + ".json";
        for (const char* key : {"components", "children", "override"}) {
            Json own, inherited;
            if (!listOf(t, key, inherited)) {
                errors.push_back(tfile + ": \"" + key + "\" must be a list (used by " + file + ":" + path + ")");
                return nullptr;
            }
            if (!listOf(jin, key, own)) {
                errors.push_back(file + ":" + path + ": \"" + key + "\" must be a list");
                return nullptr;
            }
            for (auto& e : own) inherited.push_back(e);
            merged[key] = std::move(inherited);
        }
        if (t.contains("template")) merged["template"] = t["template"]; else merged.erase("template");
        Node* n = buildNode(merged, parent, tfile, parentPath, pending, errors, depth + 1);
        return n;
    }

    if (++nodesBuilt_ > kMaxSceneNodes) {
        errors.push_back(file + ":" + path + ": more than " + std::to_string(kMaxSceneNodes) +
                         " nodes in one scene (templates that include each other many times?)");
        stopped_ = true;
        return nullptr;
    }
    Node* node = engine_.createNode(name, parent);
    if (j.contains("tag")) {
        if (j["tag"].is_string()) node->setTag(j["tag"].get<std::string>());
        else errors.push_back(nodeFile + ":" + path + ": \"tag\" must be a string");
    }
    if (j.contains("active")) {
        if (j["active"].is_boolean()) node->setActiveWithoutHooks(j["active"].get<bool>());
        else errors.push_back(nodeFile + ":" + path + ": \"active\" must be true or false");
    }
    Vec3 v;
    if (j.contains("position")) {
        if (readVec3(j["position"], v)) node->setLocalPosition(v);
        else errors.push_back(nodeFile + ":" + path + ": \"position\" must be [x, y, z]");
    }
    if (j.contains("rotation")) {
        if (readVec3(j["rotation"], v)) node->setLocalEulerAngles(v);
        else errors.push_back(nodeFile + ":" + path + ": \"rotation\" must be [x, y, z]");
    }
    if (j.contains("scale")) {
        if (!readVec3(j["scale"], v)) errors.push_back(nodeFile + ":" + path + ": \"scale\" must be [x, y, z]");
        else if (v.x < 0 || v.y < 0 || v.z < 0) errors.push_back(nodeFile + ":" + path + ": \"scale\" must not be negative");
        else node->setLocalScale(v);
    }

    static const Json kEmpty = Json::array();
    const Json& comps = j.contains("components") ? j["components"] : kEmpty;
    if (!comps.is_array()) errors.push_back(nodeFile + ":" + path + ": \"components\" must be a list");
    else
        for (auto& cj : comps) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                errors.push_back(nodeFile + ":" + path + ": a component needs \"type\"");
                continue;
            }
            std::string type = cj["type"].get<std::string>();
            for (auto& [k, val] : cj.items())
                if (k != "type" && k != "enabled" && k != "fields")
                    errors.push_back(nodeFile + ":" + path + ": " + shown(type) + ": unknown component key '" + shown(k) + "'");
            const TypeInfo* info = engine_.registry().find(type);
            if (!info) { errors.push_back(nodeFile + ":" + path + ": unknown component type '" + shown(type) + "'"); continue; }
            auto c = info->create();
            c->bindInternal(node, info, 0);
            if (cj.contains("enabled")) {
                if (cj["enabled"].is_boolean()) c->setEnabledWithoutHooks(cj["enabled"].get<bool>());
                else errors.push_back(nodeFile + ":" + path + ": " + type + ": \"enabled\" must be true or false");
            }
            Component* raw = node->addComponent(std::move(c));
            if (cj.contains("fields")) {
                if (!cj["fields"].is_object()) errors.push_back(nodeFile + ":" + path + ": " + type + ": \"fields\" must be an object");
                else pending.push_back({raw, cj["fields"], nodeFile, path});
            }
        }

    const Json& kids = j.contains("children") ? j["children"] : kEmpty;
    if (!kids.is_array()) errors.push_back(nodeFile + ":" + path + ": \"children\" must be a list");
    else
        for (auto& kj : kids) buildNode(kj, node, nodeFile, path, pending, errors, depth + 1);

    // Overrides set fields of components inside the template, after their own fields.
    const Json& ov = j.contains("override") ? j["override"] : kEmpty;
    if (!ov.is_array()) errors.push_back(nodeFile + ":" + path + ": \"override\" must be a list");
    else
        for (auto& o : ov) {
            if (!o.is_object() || !o.contains("path") || !o["path"].is_string() || !o.contains("type") || !o["type"].is_string() ||
                (o.contains("fields") && !o["fields"].is_object())) {
                errors.push_back(nodeFile + ":" + path + ": an override needs \"path\", \"type\" and \"fields\"");
                continue;
            }
            std::string opath = o["path"].get<std::string>();
            Node* target = engine_.resolve(node, opath);
            if (!target) { errors.push_back(nodeFile + ":" + path + ": override path '" + opath + "' resolves to nothing"); continue; }
            Component* c = target->componentOfType(o["type"].get<std::string>());
            if (!c) {
                errors.push_back(nodeFile + ":" + path + ": override '" + opath + "' has no " + o["type"].get<std::string>());
                continue;
            }
            pending.push_back({c, o.value("fields", Json::object()), nodeFile, path + "/" + opath});
        }
    return node;
}

bool SceneLoader::build(const std::string& sceneName, std::vector<std::string>& errors) {
    size_t before = errors.size();
    stopped_ = false;
    nodesBuilt_ = 0;
    bool wasBuilding = engine_.building_;
    engine_.building_ = true;
    fs::path file = dir_ / (sceneName + ".json");
    std::string fname = file.string();
    Json j;
    std::string err;
    Scene& scene = engine_.scene_;
    scene.name = sceneName;
    if (!readJson(file, j, err)) {
        errors.push_back(fname + ": " + err);
        engine_.building_ = wasBuilding;
        return false;
    }
    if (!j.is_object()) { errors.push_back(fname + ": a scene file holds one object"); engine_.building_ = wasBuilding; return false; }
    for (auto& [k, v] : j.items())
        if (k != "name" && k != "sky" && k != "materials" && k != "nodes") errors.push_back(fname + ": unknown scene key '" + shown(k) + "'");

    if (j.contains("materials")) {
        if (!j["materials"].is_object()) errors.push_back(fname + ": \"materials\" must be an object");
        else
            for (auto& [mname, mj] : j["materials"].items()) {
                MaterialDef m;
                if (!mj.is_object()) { errors.push_back(fname + ": material '" + mname + "' must be an object"); continue; }
                for (auto& [k, v] : mj.items()) {
                    if (k == "color" && v.is_array() && v.size() == 4 && std::all_of(v.begin(), v.end(), fitsFloat))
                        for (size_t i = 0; i < 4; ++i) m.color[static_cast<int>(i)] = static_cast<float>(v[i].get<double>());
                    else if (k == "texture" && v.is_string()) m.texture = v.get<std::string>();
                    else if (k == "sky" && v.is_string()) m.sky = v.get<std::string>();
                    else errors.push_back(fname + ": material '" + shown(mname) + "': bad or unknown key '" + shown(k) + "'");
                }
                scene.materials[mname] = m;
            }
    }
    if (j.contains("sky")) {
        if (!j["sky"].is_string()) errors.push_back(fname + ": \"sky\" must be a material name");
        else {
            std::string sky = j["sky"].get<std::string>();
            if (!scene.materials.count(sky) && std::find(kBuiltInSkies.begin(), kBuiltInSkies.end(), sky) == kBuiltInSkies.end())
                errors.push_back(fname + ": sky '" + sky + "' is neither a material of the scene nor Snow, Desert or Day");
            scene.sky = sky;
        }
    }

    std::vector<Pending> pending;
    const Json nodes = j.value("nodes", Json::array());
    if (!nodes.is_array()) errors.push_back(fname + ": \"nodes\" must be a list");
    else
        for (auto& nj : nodes) buildNode(nj, nullptr, fname, "", pending, errors, 0);

    // Fields last: every path of the scene can be resolved now.
    for (auto& p : pending) {
        const TypeInfo* t = p.component->type();
        for (auto& [fname2, value] : p.fields.items()) {
            const FieldInfo* f = t->field(fname2);
            std::string where = p.file + ":" + p.nodePath + ": " + t->name + ": field '" + fname2 + "': ";
            if (!f) { errors.push_back(p.file + ":" + p.nodePath + ": " + t->name + ": unknown field '" + shown(fname2) + "'"); continue; }
            if (f->readOnly || !f->set) { errors.push_back(where + "is read-only"); continue; }
            try {
                f->set(*p.component, value, PathContext{&engine_, &p.component->node()});
            } catch (const FieldError& e) {
                errors.push_back(where + e.what());
            } catch (const std::exception&) {
                errors.push_back(where + "bad value " + value.dump(-1, ' ', true, Json::error_handler_t::replace));
            }
        }
    }
    engine_.building_ = wasBuilding;
    return errors.size() == before;
}

std::vector<std::string> SceneLoader::check(const Registry& registry, const fs::path& dir) {
    std::vector<std::string> errors;
    Engine scratch(registry);
    if (!scratch.loader().openContent(dir, errors)) return errors;
    std::vector<std::string> names = scratch.loader().sceneNames();
    for (auto& name : names) {
        scratch.clearSceneForCheck();
        if (!scratch.loader().build(name, errors)) continue;
        std::string file = (dir / (name + ".json")).string();
        scratch.forEachNode([&](Node& n) {
            for (auto& c : n.components()) {
                std::string problem = c->validate();
                if (!problem.empty()) errors.push_back(file + ":" + n.path() + ": " + c->typeName() + ": " + problem);
            }
        });
    }
    scratch.clearSceneForCheck();
    // Whatever a line quotes, it prints whole: no NUL or other control byte in it.
    for (auto& e : errors) e = shown(e);
    return errors;
}

} // namespace gw
