#include "platform/core/math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace gw {

Quat normalizedRotationOutOfLine(const Quat& q) { return glm::normalize(q); }

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadToDeg = 180.0 / kPi;

// Below this cos(x) the rotation is treated as gimbal-locked: z cannot be told
// apart from y, so z is reported as 0. Float quaternions put noise of a few
// 1e-7 into the matrix terms, so the threshold sits well above that.
constexpr double kGimbalCos = 1e-5;

// Reported angles this close to a whole degree are snapped to it.
constexpr double kSnapDegrees = 1e-4;

// Radians to a reported angle: degrees in [0, 360), snapped to whole degrees.
float reportedDegrees(double radians) {
    double degrees = std::fmod(radians * kRadToDeg, 360.0);
    if (degrees < 0.0) degrees += 360.0;
    const double whole = std::round(degrees);
    if (std::fabs(degrees - whole) < kSnapDegrees) degrees = whole;
    if (degrees >= 360.0) degrees = 0.0;
    const float result = static_cast<float>(degrees);
    return result >= 360.0f ? 0.0f : result;
}

// Clamps a float to the int range before conversion; NaN gives 0.
int saturatingInt(double x) {
    if (std::isnan(x)) return 0;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    if (x <= lo) return std::numeric_limits<int>::min();
    if (x >= hi) return std::numeric_limits<int>::max();
    return static_cast<int>(x);
}

float outBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// Penner's curves for t strictly inside (0, 1).
float easeInside(Ease ease, float t) {
    constexpr float pi = static_cast<float>(kPi);
    constexpr float back = 1.70158f;          // overshoot of the Back curves
    constexpr float backInOut = back * 1.525f; // overshoot of InOutBack
    constexpr float elastic = 2.0f * pi / 3.0f; // angular period of the Elastic curves
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InSine: return 1.0f - std::cos(t * pi / 2.0f);
    case Ease::OutSine: return std::sin(t * pi / 2.0f);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1.0f) / 2.0f;
    case Ease::InExpo: return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                        : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InBack: return (back + 1.0f) * t * t * t - back * t * t;
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return 1.0f + (back + 1.0f) * u * u * u + back * u * u;
    }
    case Ease::InOutBack: {
        if (t < 0.5f) {
            const float u = 2.0f * t;
            return u * u * ((backInOut + 1.0f) * u - backInOut) / 2.0f;
        }
        const float u = 2.0f * t - 2.0f;
        return (u * u * ((backInOut + 1.0f) * u + backInOut) + 2.0f) / 2.0f;
    }
    case Ease::InBounce: return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f
                        : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
    case Ease::InElastic:
        return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * elastic);
    case Ease::OutElastic:
        return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * elastic) + 1.0f;
    }
    return t;
}

constexpr std::array<std::pair<std::string_view, Ease>, 21> kEaseNames{{
    {"Linear", Ease::Linear},
    {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad}, {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic}, {"InOutCubic", Ease::InOutCubic},
    {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine}, {"InOutSine", Ease::InOutSine},
    {"InExpo", Ease::InExpo}, {"OutExpo", Ease::OutExpo}, {"InOutExpo", Ease::InOutExpo},
    {"InBack", Ease::InBack}, {"OutBack", Ease::OutBack}, {"InOutBack", Ease::InOutBack},
    {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce},
    {"InOutBounce", Ease::InOutBounce},
    {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic},
}};

} // namespace

Quat eulerToQuat(Vec3 degrees) {
    const Vec3 radians = glm::radians(degrees);
    const Quat qy = glm::angleAxis(radians.y, Vec3(0.0f, 1.0f, 0.0f));
    const Quat qx = glm::angleAxis(radians.x, Vec3(1.0f, 0.0f, 0.0f));
    const Quat qz = glm::angleAxis(radians.z, Vec3(0.0f, 0.0f, 1.0f));
    return qy * qx * qz;
}

Vec3 quatToEuler(Quat q) {
    // Work in double on the normalised quaternion.
    double w = q.w, x = q.x, y = q.y, z = q.z;
    const double length = std::sqrt(w * w + x * x + y * y + z * z);
    if (length == 0.0 || !std::isfinite(length)) return Vec3(0.0f);
    w /= length; x /= length; y /= length; z /= length;

    // Rotation matrix terms mRC (row R, column C). For R = Ry * Rx * Rz:
    // m12 = -sin(x), m10 = cos(x) sin(z), m11 = cos(x) cos(z).
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m01 = 2.0 * (x * y - w * z);
    const double m10 = 2.0 * (x * y + w * z);
    const double m11 = 1.0 - 2.0 * (x * x + z * z);
    const double m12 = 2.0 * (y * z - w * x);
    const double m20 = 2.0 * (x * z - w * y);
    const double m21 = 2.0 * (y * z + w * x);

    const double cosX = std::hypot(m10, m11);
    const double eulerZ = cosX < kGimbalCos ? 0.0 : std::atan2(m10, m11);

    // Undo the z turn: R * Rz^-1 = Ry * Rx, whose terms give x and y well
    // conditioned even near gimbal lock (any error in z is absorbed by y).
    const double cz = std::cos(eulerZ), sz = std::sin(eulerZ);
    const double cosXUnrolled = std::max(0.0, m10 * sz + m11 * cz);
    const double eulerX = std::atan2(-m12, cosXUnrolled);
    const double eulerY = std::atan2(-(m20 * cz - m21 * sz), m00 * cz - m01 * sz);

    return Vec3(reportedDegrees(eulerX), reportedDegrees(eulerY), reportedDegrees(eulerZ));
}

float angle360(float degrees) {
    float result = std::fmod(degrees, 360.0f);
    if (result < 0.0f) result += 360.0f;
    // A tiny negative remainder plus 360 rounds to 360 in float.
    return result >= 360.0f ? 0.0f : result;
}

float wrapAngle(float degrees) {
    const float result = angle360(degrees);
    return result > 180.0f ? result - 360.0f : result;
}

float shortestDelta(float from, float to) {
    return wrapAngle(to - from);
}

Vec3 shortestEulerTarget(Vec3 from, Vec3 to) {
    return Vec3(from.x + shortestDelta(from.x, to.x),
                from.y + shortestDelta(from.y, to.y),
                from.z + shortestDelta(from.z, to.z));
}

int roundHalfEven(float x) {
    const double value = x;
    const double lower = std::floor(value);
    const double fraction = value - lower;
    double rounded = fraction < 0.5 ? lower : lower + 1.0;
    if (fraction == 0.5 && std::fmod(lower, 2.0) == 0.0) rounded = lower;
    return saturatingInt(rounded);
}

int truncateToInt(float x) {
    return saturatingInt(std::trunc(static_cast<double>(x)));
}

float applyEase(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return easeInside(ease, t);
}

std::optional<Ease> easeFromName(std::string_view name) {
    for (const auto& [easeName, ease] : kEaseNames) {
        if (easeName == name) return ease;
    }
    return std::nullopt;
}

Vec3 transformPoint(Vec3 position, Quat rotation, Vec3 scale, Vec3 localPoint) {
    return position + rotation * (scale * localPoint);
}

Vec3 inverseTransformPoint(Vec3 position, Quat rotation, Vec3 scale, Vec3 worldPoint) {
    const Vec3 unrotated = glm::inverse(rotation) * (worldPoint - position);
    Vec3 result(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        if (scale[axis] != 0.0f) result[axis] = unrotated[axis] / scale[axis];
    }
    return result;
}

} // namespace gw
