#pragma once
// An authored list of calls on scene objects, invoked in order as a whole.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/refs.h"

namespace gw {

class Engine;

struct Action {
    NodeRef target;                    // the node the call acts on
    std::string type;                  // "Node", "Engine", an engine component or a script class
    std::string operation;             // "SetActive", "LoadScene", "btn_Next", ...
    std::string script;                // for Script.SetEnabled: the class
    nlohmann::json args = nlohmann::json::array();
    std::vector<NodeRef> nodeArgs;     // resolved node arguments, by argument index
    bool targetGiven = false;
};

struct ActionList {
    std::vector<Action> actions;
    void invoke(Engine& engine) const;
    bool empty() const { return actions.empty(); }
};

} // namespace gw
