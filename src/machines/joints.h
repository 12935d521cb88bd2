#pragma once
// Joint rules shared by the machine controllers: joint states taken from control axes, wrapped
// angles, stepped joints turned a fixed amount per physics step within limits, and lengths
// (ropes, telescopic sections) kept as a float and written to a node's local scale y.
#include "platform/core/math.h"

namespace gw {

class Node;

namespace joints {

// A local Euler component.
enum class Axis { X, Y, Z };

// Joint state from an axis value, nearest integer with exact halves to the even neighbour:
// a magnitude up to and including 0.5 gives 0, a larger one -1 or +1.
int stateByRounding(float axisValue);

// Joint state from an axis value truncated toward zero: -1 or +1 only at full deflection.
int stateByTruncation(float axisValue);

// The node's local Euler component as reported ([0, 360)) brought into (-180, 180].
float wrappedAngle(const Node& node, Axis axis);

// Adds `degrees` to one local Euler component of the node (as reported, then written back).
void addToAngle(Node& node, Axis axis, float degrees);

// Stepped-joint rule for one physics step. Reads the wrapped angle into `angle`; with state -1
// subtracts `step` when the angle is strictly above `lower`, with +1 adds it when strictly below
// `upper`. The limit is tested before the step, so the joint can end up to one step past it.
// Returns true when the step was taken. A missing node does nothing (`angle` unchanged).
bool stepJoint(Node* node, Axis axis, int state, float step, float lower, float upper, float& angle);

// Outcome of a length change for one physics step.
enum class LengthStep {
    Moved,      // the length changed and was written to the node
    AtBound,    // the bound was reached: the caller's step ends here
};

// Length by scale: when `delta` shortens (< 0) and `length` is at most `bound`, or lengthens
// (> 0) and `length` is at least `bound`, nothing changes (AtBound). Otherwise `length` +=
// `delta` and its absolute value is written to the node's local scale y, keeping x and z.
// The bound is tested before the change, so it can be passed by less than one step. A missing
// node still keeps the float.
LengthStep changeLength(Node* node, float& length, float delta, float bound);

} // namespace joints
} // namespace gw
