#pragma once
// Small scene steps shared by the mission tasks: the player control of a
// vehicle controller, the camera rig's anchor, and the mode-1 level number they test.
#include "flow/preferences.h"
#include "platform/camera/camera_rig.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"

namespace gw::tasks {

// Mode 1's current level, which the task scripts test whatever the GameMode.
inline int levelOne() { return Preferences::Instance().Level(); }

// Player control of the node's vehicle controller; nothing when it has none.
inline void setPlayerControl(Node* n, bool on) {
    if (!n) return;
    if (auto* v = n->get<Vehicle>()) v->playerControl = on;
}

// The scene's camera rig follows `anchor` from now on.
inline void setCameraAnchor(Engine& engine, Node* anchor) {
    if (auto* rig = engine.findScript<CameraRig>()) rig->anchor = NodeRef(anchor);
}

} // namespace gw::tasks
