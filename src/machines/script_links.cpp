/*
 * Finds a component by type name or by walking up the node tree and acts on what it finds. The
 * bool and int setters share one path by wrapping the value in Json.
 */
#include "machines/script_links.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"

namespace gw {

namespace {
Component* scriptOfType(const Node& node, const std::string& type) {
    for (auto& c : node.components())
        if (c->isScript() && c->typeName() == type) return c.get();
    return nullptr;
}
} // namespace

namespace {
bool setScriptField(Node& node, const std::string& type, const std::string& field, const Json& value) {
    Component* script = scriptOfType(node, type);
    return script && writeField(*script, field, value);
}
} // namespace

bool setScriptFlag(Node& node, const std::string& type, const std::string& field, bool value) {
    return setScriptField(node, type, field, Json(value));
}

bool setScriptInt(Node& node, const std::string& type, const std::string& field, int value) {
    return setScriptField(node, type, field, Json(value));
}

Vehicle* vehicleOnOrAbove(Node& node) {
    // The search starts at the node itself, so its own vehicle wins over an ancestor's.
    for (Node* n = &node; n; n = n->parent())
        if (auto* v = n->get<Vehicle>()) return v;
    return nullptr;
}

void showWhileThrottle(Node* node, const Vehicle* vehicle) {
    // Without a vehicle the node keeps its current active state; it is not hidden.
    if (!node || !vehicle) return;
    node->setActive(vehicle->throttle != 0);
}

} // namespace gw
