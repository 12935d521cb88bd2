#pragma once
// A scene file made ready to build: every check that depends only on the files and the registry
// is done once, and what is left is a list of steps (make a node, add a component, apply an
// override, report an error) replayed in the order the file gives them. Building it again gives
// the same tree and the same error lines as reading the file again would.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"

namespace gw {

// A name as an error line may show it: control bytes (a NUL among them) as \xNN.
std::string showControlBytes(const std::string& s);

// Field values of one component, set after the whole tree is built.
struct ProtoFields {
    struct Value {
        const FieldInfo* info = nullptr;   // found when the component's type is known up front
        std::string name;
        nlohmann::json value;
    };
    std::uint32_t file = 0;                // index into ScenePrototype::files
    std::string nodePath;                  // error lines name "FILE:NODEPATH"
    bool resolved = false;                 // info looked up already (nullptr = no such field)
    std::vector<Value> values;             // in the file's key order
};

struct ProtoNode {
    std::string name;
    std::optional<std::string> tag;
    std::optional<bool> active;
    std::optional<Vec3> position;
    std::optional<Quat> rotation;
    std::optional<Vec3> scale;
};

struct ProtoComponent {
    const TypeInfo* type = nullptr;
    std::optional<bool> enabled;
    int fields = -1;                       // index into ScenePrototype::fields, -1 = none
};

// Sets fields of a component found below the node that names it.
struct ProtoOverride {
    std::string path;
    std::string type;
    std::uint32_t file = 0;                // index into ScenePrototype::files
    std::string nodePath;                  // of the node holding the override
    int fields = -1;
};

struct ProtoStep {
    enum class Kind : std::uint8_t { Error, Node, EndNode, Component, Override };
    Kind kind;
    std::uint32_t index;                   // into the table of its kind (unused for EndNode)
};

struct ScenePrototype {
    std::optional<std::string> unusable;   // the file cannot be built at all: the one error line
    std::vector<std::string> errorLines;   // texts of the Error steps
    std::vector<std::string> files;        // the scene file and the templates it uses, as errors name them
    std::map<std::string, MaterialDef> materials;
    std::optional<std::string> sky;
    std::vector<ProtoNode> nodes;
    std::vector<ProtoComponent> components;
    std::vector<ProtoOverride> overrides;
    std::vector<ProtoFields> fields;
    std::vector<ProtoStep> steps;

    // Builds into the engine's empty scene; appends error lines. False when any was appended.
    bool build(Engine& engine, Scene& scene, std::vector<std::string>& errors) const;
};

} // namespace gw
