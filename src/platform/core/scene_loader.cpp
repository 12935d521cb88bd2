/*
 * Checks the scene list of a content folder, compiles scene files into prototypes and replays
 * those into the engine. openContent has to come first: it sets the folder that build reads from
 * and drops the prototypes kept so far. build takes a prototype from the map, or compiles it on
 * first use, and runs it with the engine's building flag on. check drives the same path in a
 * scratch engine, one scene after another, and adds what the components' own validation finds.
 */
#include "platform/core/scene_loader.h"

#include <algorithm>
#include <cctype>

#include "platform/core/engine.h"
#include "platform/core/json_text.h"
#include "platform/core/scene_compiler.h"
#include "platform/core/scene_prototype.h"

namespace gw {

using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Folds byte by byte, through unsigned char because std::tolower is undefined for negative values
// other than EOF.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string shown(const std::string& s) { return showControlBytes(s); }

} // namespace

SceneLoader::SceneLoader(Engine& engine) : engine_(engine) {}
SceneLoader::~SceneLoader() = default;

bool SceneLoader::openContent(const fs::path& dir, std::vector<std::string>& errors) {
    dir_ = dir;
    scenes_.clear();
    templates_.open(dir);
    prototypes_.clear();
    fs::path list = dir / "scenes.json";
    Json j;
    std::string err;
    if (!readJsonFile(list, j, err)) { errors.push_back(list.string() + ": " + err); return false; }
    // The order of the tests matters: operator[] with a key throws on an array or a string, and on
    // an object it would insert a missing key.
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
            // The name may have been refused for a NUL, which is in the set above only because its
            // length, 4, is given; so it is quoted through shown.
            errors.push_back(list.string() + ": scene name '" + shown(name) + "' is not a file name inside the content folder");
            ok = false;
            continue;
        }
        // Looks among the names taken so far, ignoring case: after "Menu", an entry "menu" counts
        // as listed twice.
        if (canonicalName(name)) {
            errors.push_back(list.string() + ": scene '" + shown(name) + "' is listed twice");
            ok = false;
            continue;
        }
        scenes_.push_back(name);
    }
    // A bad or repeated name skips only its own entry, so the loop can report later ones too; the
    // names that did pass are dropped here.
    if (!ok) scenes_.clear();
    return ok;
}

std::optional<std::string> SceneLoader::canonicalName(const std::string& name) const {
    for (auto& s : scenes_)
        if (lower(s) == lower(name)) return s;
    return std::nullopt;
}

// The reference stays valid while other prototypes are added, since the map owns each through a
// pointer; openContent ends its life.
const ScenePrototype& SceneLoader::prototype(const fs::path& file) {
    std::string fname = file.string();
    auto it = prototypes_.find(fname);
    if (it != prototypes_.end()) return *it->second;
    auto made = std::make_unique<ScenePrototype>();
    {
        // The scene's nodes are compiled as they are read, so the parsed document never holds
        // more than one of them, and the rest of it lives only while the prototype is made.
        SceneCompiler compiler(engine_.registry(), templates_);
        compiler.begin(fname);
        ListStream nodes{"nodes", [&](Json& node) {
                             compiler.streamNode(node);
                             releaseJson(node);
                         }};
        Json j;
        std::string err;
        if (!readJsonFile(file, j, err, &nodes)) {
            // Only this line is kept from a failed read. The entry still goes into the map, so a
            // later build reports the same line without reading the file again.
            made->unusable = fname + ": " + err;
        } else {
            // A read that stopped half-way and was read again whole: compile it whole.
            if (compiler.streamedNodes() > 0 && j.is_object() && j.contains("nodes") && j["nodes"].is_array() && !j["nodes"].empty())
                compiler.begin(fname);
            *made = compiler.finish(j);
        }
        releaseJson(j);
    }
    return *prototypes_.emplace(fname, std::move(made)).first->second;
}

bool SceneLoader::build(const std::string& sceneName, std::vector<std::string>& errors) {
    // The old value is put back afterwards instead of false, so a build started inside another
    // leaves the flag on.
    bool wasBuilding = engine_.building_;
    engine_.building_ = true;
    Scene& scene = engine_.scene();
    scene.name = sceneName;
    // The name goes into the path as given, with no look at the scene list; a caller holding
    // another letter case needs canonicalName first.
    bool ok = prototype(dir_ / (sceneName + ".json")).build(engine_, scene, errors);
    engine_.building_ = wasBuilding;
    return ok;
}

std::vector<std::string> SceneLoader::check(const Registry& registry, const fs::path& dir) {
    std::vector<std::string> errors;
    Engine scratch(registry);
    if (!scratch.loader().openContent(dir, errors)) return errors;
    std::vector<std::string> names = scratch.loader().sceneNames();
    for (auto& name : names) {
        scratch.clearSceneForCheck();
        // A scene that failed to build is not validated, as its tree may lack nodes or values; the
        // next scene is still checked.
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
