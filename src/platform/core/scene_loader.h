#pragma once
// Builds scenes from a content folder: scenes.json (the scene list, first = start scene), scene
// files and templates. Errors name the file, the node path and the field; names in them show
// control bytes as \xNN. Each scene file is read once per content folder opened: a build again
// replays its kept prototype (scene_prototype.h), with the same tree and the same error lines.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/template_shelf.h"

namespace gw {

class Engine;
class Node;
class Registry;
struct Scene;
struct ScenePrototype;

class SceneLoader {
public:
    // Nodes inside one another, templates included, at most. Within one file, lists and
    // objects nest at most kMaxJsonNesting deep (json_text.h).
    static constexpr int kMaxNodeNesting = 64;
    // Nodes of one scene, templates expanded, at most. Either bound ends the build at once with
    // one error line.
    static constexpr int kMaxSceneNodes = 100000;

    explicit SceneLoader(Engine& engine);
    ~SceneLoader();

    // Reads DIR/scenes.json and forgets every file read before. Errors are appended as
    // "FILE: message" lines.
    bool openContent(const std::filesystem::path& dir, std::vector<std::string>& errors);
    const std::vector<std::string>& sceneNames() const { return scenes_; }
    std::optional<std::string> canonicalName(const std::string& name) const;   // case-insensitive

    // Builds the named scene into the engine's (empty) scene; nodes, components and fields,
    // with every path resolved. Hooks are the engine's business. False on any error.
    bool build(const std::string& sceneName, std::vector<std::string>& errors);

    // Loads every scene of a content folder in a scratch engine and reports every error.
    static std::vector<std::string> check(const Registry& registry, const std::filesystem::path& dir);

private:
    const ScenePrototype& prototype(const std::filesystem::path& file);

    Engine& engine_;
    std::filesystem::path dir_;
    std::vector<std::string> scenes_;
    TemplateShelf templates_;
    std::map<std::string, std::unique_ptr<const ScenePrototype>> prototypes_;   // by file name
};

} // namespace gw
