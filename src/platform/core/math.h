#pragma once
// Math helpers of the engine: Euler angles, angle wrapping, rounding, easing
// curves and node-space transforms. Pure functions, no engine state.
//
// Axes: +Y up, local +Z forward, +X right (left-handed). A positive turn about
// Y turns +Z toward +X; a positive turn about X turns +Z toward -Y. Euler
// angles are in degrees and compose as a turn about Y, then X, then Z
// (q = qy * qx * qz, yaw-pitch-roll).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <optional>
#include <string_view>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace gw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

// --- Rotations --------------------------------------------------------------

// glm::normalize, out of line: the zero and not-a-number cases of normalizedRotation.
Quat normalizedRotationOutOfLine(const Quat& q);

// `q` scaled to unit length, bit for bit as glm::normalize (a zero quaternion gives the identity),
// without the error-number check of the library's square root: the sum of squares is never
// negative. Inline, for the scripts that turn a node every frame.
inline Quat normalizedRotation(const Quat& q) {
    float lengthSquared = glm::dot(q, q);
    if (!(lengthSquared > 0.f)) return normalizedRotationOutOfLine(q);   // zero or not a number
#if defined(__SSE__)
    float length = _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ps1(lengthSquared)));
#else
    float length = std::sqrt(lengthSquared);
#endif
    float oneOverLength = 1.f / length;
    return Quat(q.w * oneOverLength, q.x * oneOverLength, q.y * oneOverLength, q.z * oneOverLength);
}

// --- Euler angles -----------------------------------------------------------

// Rotation of the Euler angles `degrees` (x, y, z): qy * qx * qz.
Quat eulerToQuat(Vec3 degrees);

// Euler angles of `q` as reported to scripts: each component in [0, 360);
// x taken within -90..90 (so reported in [0, 90] or [270, 360)); at gimbal
// lock (|x| = 90) z is 0 and y carries the whole turn. Values within 1e-4 of
// a whole degree are snapped to it, so (0, 90, 0) reads back exactly and 0
// never reads as 359.9999.
Vec3 quatToEuler(Quat q);

// --- Angles -----------------------------------------------------------------

// `degrees` brought into [0, 360).
float angle360(float degrees);

// `degrees` brought into (-180, 180]: into [0, 360) first, then minus 360
// when above 180 (350 -> -10, 180 -> 180, 181 -> -179).
float wrapAngle(float degrees);

// The shortest turn from `from` to `to`: (to - from) wrapped into (-180, 180].
float shortestDelta(float from, float to);

// Per component, `from` plus the shortest turn to `to`: where a rotation
// tween starting at `from` ends (before its angles are reported again).
Vec3 shortestEulerTarget(Vec3 from, Vec3 to);

// --- Rounding ---------------------------------------------------------------

// Nearest integer, exact halves to the even neighbour (2.5 -> 2, -1.5 -> -2).
// Saturates at the int range; NaN gives 0.
int roundHalfEven(float x);

// Integer part, toward zero (-2.7 -> -2). Saturates at the int range; NaN gives 0.
int truncateToInt(float x);

// --- Easing -----------------------------------------------------------------

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    InElastic, OutElastic,
};

// Eased progress for linear progress `t` (clamped to [0, 1]); exactly 0 at 0
// and 1 at 1. OutQuad, 1 - (1 - t)^2, is the tweens' default.
float applyEase(Ease ease, float t);

// The ease named exactly like its enumerator ("Linear", "OutQuad", ...).
std::optional<Ease> easeFromName(std::string_view name);

// --- Node space -------------------------------------------------------------

// A point given in the space of a node with this world position, rotation
// and scale, expressed in world space (scale, then rotate, then move).
Vec3 transformPoint(Vec3 position, Quat rotation, Vec3 scale, Vec3 localPoint);

// The inverse of transformPoint: a world point in the node's local space.
// Axes with zero scale map to 0.
Vec3 inverseTransformPoint(Vec3 position, Quat rotation, Vec3 scale, Vec3 worldPoint);

} // namespace gw
