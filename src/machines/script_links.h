#pragma once
// Calls from the machine scripts into scripts of other subsystems that are reached by class
// and member name through the registry, so that a machine works whether or not the other
// script is part of the build or the scene. A missing script makes the call do nothing.
#include <string>

namespace gw {

class Engine;
class Node;
class Vehicle;

// Sets the bool field `field` of the first script of class `type` on `node`; false when the
// node carries no such script or the class has no such field.
bool setScriptFlag(Node& node, const std::string& type, const std::string& field, bool value);

// Sets the int field `field` of the first script of class `type` on `node`; false as above.
bool setScriptInt(Node& node, const std::string& type, const std::string& field, int value);

// The vehicle controller on `node` or on its nearest ancestor that has one.
Vehicle* vehicleOnOrAbove(Node& node);

// Shows `node` while the throttle input of `vehicle` is not 0 (the exhaust smoke).
void showWhileThrottle(Node* node, const Vehicle* vehicle);

} // namespace gw
