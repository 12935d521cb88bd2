#pragma once
// Turns a parsed scene file into a ScenePrototype: expands templates, checks every key and value
// that needs no built tree (names, tags, vectors, component types, list shapes, the bounds on
// nesting and node count) and keeps the error lines where a build meets them.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/scene_prototype.h"

namespace gw {

class Registry;
class TemplateShelf;
struct NodeKeys;

class SceneCompiler {
public:
    SceneCompiler(const Registry& registry, TemplateShelf& templates) : registry_(registry), templates_(templates) {}

    // A new prototype of the file (as error lines name it).
    void begin(const std::string& file);
    // One element of the scene's "nodes" list, read before the rest of the file (its values
    // move into the prototype).
    void streamNode(nlohmann::json& node);
    std::size_t streamedNodes() const { return streamed_; }
    // The rest of the parsed file: the scene's own keys, whose errors come before any node's, and
    // the nodes not streamed.
    ScenePrototype finish(nlohmann::json& scene);

private:
    void sceneKeys(nlohmann::json& j, const std::string& file);
    void node(nlohmann::json& j, const std::string& file, const std::string& parentPath, int depth);
    void expandTemplate(nlohmann::json& j, const std::string& name, const std::string& file, const std::string& parentPath,
                        const std::string& path, int depth);
    void nodeBody(NodeKeys& keys, std::string name, const std::string& file, const std::string& path, int depth);
    void component(nlohmann::json& cj, const std::string& file, const std::string& path);
    void override(nlohmann::json& o, const std::string& file, const std::string& path);
    int fieldsOf(nlohmann::json& fields, const std::string& file, std::string nodePath, const TypeInfo* type);
    std::uint32_t fileIndex(const std::string& file);
    void error(std::string line);
    void step(ProtoStep::Kind kind, std::size_t index);

    const Registry& registry_;
    TemplateShelf& templates_;
    ScenePrototype out_;
    std::string file_;
    std::size_t streamed_ = 0;
    int nodesBuilt_ = 0;     // nodes of the scene so far
    bool stopped_ = false;   // a bound was met: nothing more is built
};

} // namespace gw
