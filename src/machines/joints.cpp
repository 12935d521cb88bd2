/*
 * Turns axis values into joint states and moves joints and lengths by fixed steps within limits.
 * stepJoint builds on wrappedAngle and addToAngle, while changeLength works on a length its caller
 * keeps.
 */
#include "machines/joints.h"

#include <cmath>

#include "platform/core/node.h"

namespace gw::joints {

namespace {
int clampState(int s) { return s < -1 ? -1 : (s > 1 ? 1 : s); }
int index(Axis axis) { return axis == Axis::X ? 0 : (axis == Axis::Y ? 1 : 2); }
} // namespace

int stateByRounding(float axisValue) { return clampState(roundHalfEven(axisValue)); }

int stateByTruncation(float axisValue) { return clampState(truncateToInt(axisValue)); }

float wrappedAngle(const Node& node, Axis axis) {
    return wrapAngle(node.localEulerAngles()[index(axis)]);
}

void addToAngle(Node& node, Axis axis, float degrees) {
    Vec3 euler = node.localEulerAngles();
    euler[index(axis)] += degrees;
    node.setLocalEulerAngles(euler);
}

// angle receives the reading from before the step, even when no step follows. The limit is tested
// on that reading: at 89.9 with upper 90 and step 0.4 the joint goes to 90.3 and then stops.
bool stepJoint(Node* node, Axis axis, int state, float step, float lower, float upper, float& angle) {
    if (!node) return false;
    angle = wrappedAngle(*node, axis);
    if (state == -1 && angle > lower) {
        addToAngle(*node, axis, -step);
        return true;
    }
    if (state == 1 && angle < upper) {
        addToAngle(*node, axis, step);
        return true;
    }
    return false;
}

// The sign of delta decides whether bound is a minimum or a maximum. The length changes even
// without a node, and fabs keeps the scale from turning negative if a step carries the length
// below zero.
LengthStep changeLength(Node* node, float& length, float delta, float bound) {
    if (delta < 0 && length <= bound) return LengthStep::AtBound;
    if (delta > 0 && length >= bound) return LengthStep::AtBound;
    length += delta;
    if (node) {
        Vec3 s = node->localScale();
        s.y = std::fabs(length);
        node->setLocalScale(s);
    }
    return LengthStep::Moved;
}

} // namespace gw::joints
