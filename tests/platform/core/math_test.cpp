/*
 * Checks the engine's rotation, angle, rounding, easing and node-space helpers against hand-worked
 * values and against identities such as round trips and mirrored curves. Most tests walk a table
 * of cases and name the failing row through a trace message. Rotations are compared by
 * rotationDistance and reported angles by expectVecNear, because different angles can describe the
 * same turn. The tests share no changing state, so their order does not matter.
 */
#include "platform/core/math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <string>
#include <vector>

namespace gw {
namespace {

// Largest component difference between two rotations, taking q and -q as equal.
double rotationDistance(Quat a, Quat b) {
    // Measures b against a with both signs and keeps the better match. For a = (1, 0, 0, 0) and b
    // = -a, same reaches 2 but flipped stays 0, so the distance is 0.
    double same = 0.0, flipped = 0.0;
    for (int i = 0; i < 4; ++i) {
        same = std::max(same, std::fabs(double(a[i]) - double(b[i])));
        flipped = std::max(flipped, std::fabs(double(a[i]) + double(b[i])));
    }
    return std::min(same, flipped);
}

// Compares one component at a time, so a failure shows which axis is off.
void expectVecNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The form quatToEuler must report: each angle in [0, 360), and x outside the open span from 90 to
// 270. A pitch within that span has an equivalent with y and z turned by 180, which is the one to
// report.
void expectReportedRange(Vec3 e) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(e[i], 0.0f);
        EXPECT_LT(e[i], 360.0f);
    }
    EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f) << "x = " << e.x;
}

std::string show(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// --- Euler angles -----------------------------------------------------------

std::uint32_t bitsOf(float f) {
    // memcpy reads the bits without breaking the aliasing rules. Comparing bits also tells -0 from
    // 0, which == does not.
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Stored rotations must not change by a bit from what the library's normalise gives: scenario
// logs are compared exactly.
TEST(MathRotations, NormalizedRotationIsTheLibrarysNormaliseBitForBit) {
    const float nan = std::nanf("");
    // Goes from unit and near-unit lengths to the extremes: 1e-20 squares to 1e-40, below the
    // normal float range, and 3e18 squares to 9e36, close to its top. Zero, negative zeros and NaN
    // cover the inputs without a usable length.
    const Quat cases[] = {
        Quat(1, 0, 0, 0), Quat(0.7f, 0.1f, -0.7f, 0.05f), Quat(2, 3, -4, 5), Quat(1e-20f, 0, 1e-21f, 0),
        Quat(3e18f, -1e18f, 0, 2e18f), Quat(0, 0, 0, 0), Quat(-0.f, 0, -0.f, 0), Quat(nan, 0, 0, 1),
    };
    for (const Quat& q : cases) {
        Quat mine = normalizedRotation(q), theirs = glm::normalize(q);
        for (int i = 0; i < 4; ++i) {
            // NaN has many bit patterns, so here it is enough that both sides are NaN.
            if (std::isnan(theirs[i])) EXPECT_TRUE(std::isnan(mine[i]));
            else EXPECT_EQ(bitsOf(mine[i]), bitsOf(theirs[i])) << "component " << i;
        }
    }
}

// One quarter turn about each axis fixes the sign conventions; a slip in handedness would flip the
// sign of a result.
TEST(MathEuler, TurnsFollowTheLeftHandedAxes) {
    // A positive Y turn takes forward (+Z) to the right (+X).
    expectVecNear(eulerToQuat({0, 90, 0}) * Vec3(0, 0, 1), {1, 0, 0}, 1e-6f);
    // A positive X turn tips forward down.
    expectVecNear(eulerToQuat({90, 0, 0}) * Vec3(0, 0, 1), {0, -1, 0}, 1e-6f);
    // A positive Z turn takes right (+X) to up (+Y).
    expectVecNear(eulerToQuat({0, 0, 90}) * Vec3(1, 0, 0), {0, 1, 0}, 1e-6f);
}

TEST(MathEuler, ComposesYawThenPitchThenRoll) {
    // The angles are passed as (x, y, z) but multiplied as y, x, z. Three different values make a
    // swapped pair show up in the product.
    const Quat qy = glm::angleAxis(glm::radians(40.0f), Vec3(0, 1, 0));
    const Quat qx = glm::angleAxis(glm::radians(30.0f), Vec3(1, 0, 0));
    const Quat qz = glm::angleAxis(glm::radians(50.0f), Vec3(0, 0, 1));
    EXPECT_LT(rotationDistance(eulerToQuat({30, 40, 50}), qy * qx * qz), 1e-6);

    // Roll acts on the vector first: +X rolls to +Y, which yaw leaves alone.
    expectVecNear(eulerToQuat({0, 90, 90}) * Vec3(1, 0, 0), {0, 1, 0}, 1e-6f);
    // Pitch before yaw: forward tips down and yaw leaves it there.
    expectVecNear(eulerToQuat({90, 90, 0}) * Vec3(0, 0, 1), {0, -1, 0}, 1e-6f);
}

// Input is in degrees, and reported is what comes back after a trip through a quaternion; the two
// may differ while meaning the same turn.
struct EulerCase {
    Vec3 input;
    Vec3 reported;
};

TEST(MathEuler, ReportsAnglesInRangeAndRoundTrips) {
    // Plain cases wrap each angle: 370 becomes 10 and 720 becomes 0. Past the poles x is mirrored
    // and y and z gain 180: x = 100 reads 180 - 100 = 80, and (-100, 30, 0) reads (280, 210, 180).
    // At a pole z folds into y: with x = 90, y is 30 - 20 = 10; with x = -90 it is 30 + 20 = 50.
    const std::vector<EulerCase> cases = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 90, 0}, {0, 90, 0}},
        {{90, 0, 0}, {90, 0, 0}},
        {{0, 0, 90}, {0, 0, 90}},
        {{30, 40, 50}, {30, 40, 50}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, -1}, {0, 0, 359}},
        {{-45, 200, -30}, {315, 200, 330}},
        {{10, 370, 720}, {10, 10, 0}},
        {{89, 10, 20}, {89, 10, 20}},
        {{-89, 350, 5}, {271, 350, 5}},
        {{0, 180, 0}, {0, 180, 0}},
        {{0.5f, 0.25f, 359.5f}, {0.5f, 0.25f, 359.5f}},
        // x beyond +-90 reads as the equivalent turn with x in range.
        {{100, 0, 0}, {80, 180, 180}},
        {{180, 0, 0}, {0, 180, 180}},
        {{-100, 30, 0}, {280, 210, 180}},
        // Gimbal lock: z reads 0 and y carries the whole turn.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{270, 0, 45}, {270, 45, 0}},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE("input " + show(c.input));
        const Vec3 reported = quatToEuler(eulerToQuat(c.input));
        expectVecNear(reported, c.reported, 1e-3f);
        expectReportedRange(reported);
        // The reported angles may look unlike the input, so this checks that they rebuild the same
        // rotation.
        EXPECT_LT(rotationDistance(eulerToQuat(reported), eulerToQuat(c.input)), 2e-6);
    }
}

// Uses exact equality. An answer like 89.99999 would pass the 1e-3 tolerance of the table test but
// fails here.
TEST(MathEuler, WholeDegreesReadBackExactly) {
    // Scripts compare reported angles with whole numbers.
    EXPECT_EQ(quatToEuler(eulerToQuat({0, 90, 0})), Vec3(0, 90, 0));
    EXPECT_EQ(quatToEuler(eulerToQuat({0, -90, 0})), Vec3(0, 270, 0));
    EXPECT_EQ(quatToEuler(eulerToQuat({-30, 0, 0})), Vec3(330, 0, 0));
    EXPECT_EQ(quatToEuler(eulerToQuat({0, 360, 0})), Vec3(0, 0, 0));
    EXPECT_EQ(quatToEuler(Quat(1, 0, 0, 0)), Vec3(0, 0, 0));
}

TEST(MathEuler, AnyRotationRoundTripsThroughItsReportedAngles) {
    // A sweep including the neighbourhood of gimbal lock and a raw quaternion
    // that is not normalised.
    std::vector<Quat> rotations;
    // The x values include both poles, points 0.001 and 0.01 degrees short of them, and 135, which
    // lies past one. With four y and four z values that makes 144 rotations.
    for (float x : {-90.0f, -89.999f, -60.0f, -5.0f, 0.0f, 33.0f, 89.99f, 90.0f, 135.0f}) {
        for (float y : {-170.0f, 0.0f, 45.0f, 181.0f}) {
            for (float z : {-90.0f, 0.0f, 12.5f, 300.0f}) rotations.push_back(eulerToQuat({x, y, z}));
        }
    }
    rotations.push_back(Quat(2.0f, 0.4f, -1.0f, 0.2f));
    for (const Quat& q : rotations) {
        const Vec3 reported = quatToEuler(q);
        SCOPED_TRACE("reported " + show(reported));
        expectReportedRange(reported);
        // The raw quaternion must be normalised first, because the one rebuilt from angles has
        // unit length.
        EXPECT_LT(rotationDistance(eulerToQuat(reported), glm::normalize(q)), 2e-5);
    }
}

TEST(MathEuler, GimbalLockSurvivesRoundingNoise) {
    // Pitched straight down through many small turns, so the quaternion
    // carries float noise: z must still read 0 with y carrying the turn.
    Quat pitch(1, 0, 0, 0);
    // Thirty turns of 3 degrees make 90, and each product adds a little rounding error.
    for (int i = 0; i < 30; ++i) pitch = pitch * glm::angleAxis(glm::radians(3.0f), Vec3(1, 0, 0));
    // Yaw 70 and roll 25 around a 90 degree pitch act about the same line, so y must read 70 - 25
    // = 45.
    const Quat q = glm::angleAxis(glm::radians(70.0f), Vec3(0, 1, 0)) * pitch *
                   glm::angleAxis(glm::radians(25.0f), Vec3(0, 0, 1));
    const Vec3 reported = quatToEuler(q);
    // Exactly zero, which requires the pole to be recognised even when the pitch misses 90 by
    // rounding.
    EXPECT_EQ(reported.z, 0.0f);
    expectVecNear(reported, {90, 45, 0}, 1e-3f);
    EXPECT_LT(rotationDistance(eulerToQuat(reported), q), 2e-6);
}

// --- Angles -----------------------------------------------------------------

TEST(MathAngles, Angle360AndWrapAngle) {
    // angle360 gives [0, 360) and wrapAngle gives (-180, 180]. The half turn therefore reads +180
    // from either side: -180, 540 and -540 all wrap to 180, and 725 loses two turns to give 5.
    struct Case {
        float input, angle360, wrapped;
    };
    const std::vector<Case> cases = {
        {0, 0, 0},       {350, 350, -10},  {180, 180, 180}, {181, 181, -179},
        {-10, 350, -10}, {-180, 180, 180}, {-190, 170, 170}, {360, 0, 0},
        {720, 0, 0},     {725, 5, 5},      {540, 180, 180}, {-540, 180, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("input " + std::to_string(c.input));
        EXPECT_FLOAT_EQ(angle360(c.input), c.angle360);
        EXPECT_FLOAT_EQ(wrapAngle(c.input), c.wrapped);
    }
    // A tiny negative angle must not come back as 360.
    EXPECT_LT(angle360(-1e-7f), 360.0f);
    // Floats near 360 lie about 3e-5 apart, so -1e-7 + 360 rounds to 360 itself; adding a turn is
    // not enough on its own.
    EXPECT_GE(angle360(-1e-7f), 0.0f);
}

// From 10 to 240 the plain difference is 230, and 230 - 360 = -130 is shorter. An exact half turn
// counts as +180 in both directions, as 0 to 180 and 180 to 0 show.
TEST(MathAngles, ShortestDeltaTakesTheShortWayRound) {
    struct Case {
        float from, to, delta;
    };
    const std::vector<Case> cases = {
        {10, 240, -130}, {350, 10, 20},   {0, 180, 180},  {180, 0, 180},
        {10, 10, 0},     {-170, 170, -20}, {90, 270, 180}, {0, 359, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        EXPECT_FLOAT_EQ(shortestDelta(c.from, c.to), c.delta);
    }
}

TEST(MathAngles, ShortestEulerTargetPerComponent) {
    // Each target is the start plus its shortest delta, so it may leave the 0 to 360 range: x is
    // 10 - 130 = -120 and y is 350 + 20 = 370. Interpolating towards these values goes the short
    // way round.
    expectVecNear(shortestEulerTarget({10, 350, 0}, {240, 10, 180}), {-120, 370, 180}, 1e-4f);
}

// --- Rounding ---------------------------------------------------------------

TEST(MathRounding, RoundHalfEvenAndTruncate) {
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while truncation drops the
    // fraction towards zero, so -2.7 gives -2. Values beyond int stop at its limits; a bare cast
    // would be undefined there.
    struct Case {
        float input;
        int rounded, truncated;
    };
    const std::vector<Case> cases = {
        {0.0f, 0, 0},   {0.5f, 0, 0},   {1.5f, 2, 1},    {2.5f, 2, 2},   {3.5f, 4, 3},
        {-0.5f, 0, 0},  {-1.5f, -2, -1}, {-2.5f, -2, -2}, {0.49f, 0, 0}, {0.51f, 1, 0},
        {2.7f, 3, 2},   {-2.7f, -3, -2}, {-2.2f, -2, -2}, {1e10f, INT_MAX, INT_MAX},
        {-1e10f, INT_MIN, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("input " + std::to_string(c.input));
        EXPECT_EQ(roundHalfEven(c.input), c.rounded);
        EXPECT_EQ(truncateToInt(c.input), c.truncated);
    }
    // NaN has no nearest integer, so both functions settle on 0.
    EXPECT_EQ(roundHalfEven(std::nanf("")), 0);
    EXPECT_EQ(truncateToInt(std::nanf("")), 0);
}

// --- Easing -----------------------------------------------------------------

const std::vector<std::pair<std::string, Ease>>& allEases() {
    // Built on the first call and kept, so the returned reference stays valid. An ease added here
    // without a row in the midpoint table trips that test's size check.
    static const std::vector<std::pair<std::string, Ease>> eases = {
        {"Linear", Ease::Linear},         {"InQuad", Ease::InQuad},
        {"OutQuad", Ease::OutQuad},       {"InOutQuad", Ease::InOutQuad},
        {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
        {"InOutCubic", Ease::InOutCubic}, {"InSine", Ease::InSine},
        {"OutSine", Ease::OutSine},       {"InOutSine", Ease::InOutSine},
        {"InExpo", Ease::InExpo},         {"OutExpo", Ease::OutExpo},
        {"InOutExpo", Ease::InOutExpo},   {"InBack", Ease::InBack},
        {"OutBack", Ease::OutBack},       {"InOutBack", Ease::InOutBack},
        {"InBounce", Ease::InBounce},     {"OutBounce", Ease::OutBounce},
        {"InOutBounce", Ease::InOutBounce}, {"InElastic", Ease::InElastic},
        {"OutElastic", Ease::OutElastic},
    };
    return eases;
}

TEST(MathEase, ExactEndsAndKnownMidpoints) {
    // An Out value is 1 minus its In value, and the symmetric InOut curves cross at 0.5. For
    // example InQuad gives 0.5 * 0.5 = 0.25, OutQuad 0.75, and InExpo 2^-5 = 0.03125.
    const std::vector<std::pair<Ease, float>> midpoints = {
        {Ease::Linear, 0.5f},        {Ease::InQuad, 0.25f},        {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},     {Ease::InCubic, 0.125f},      {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},    {Ease::InSine, 0.2928932f},   {Ease::OutSine, 0.7071068f},
        {Ease::InOutSine, 0.5f},     {Ease::InExpo, 0.03125f},     {Ease::OutExpo, 0.96875f},
        {Ease::InOutExpo, 0.5f},     {Ease::InBack, -0.0876975f},  {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},     {Ease::InBounce, 0.234375f},  {Ease::OutBounce, 0.765625f},
        {Ease::InOutBounce, 0.5f},   {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
    };
    ASSERT_EQ(midpoints.size(), allEases().size());
    for (const auto& [ease, mid] : midpoints) {
        SCOPED_TRACE("ease " + std::to_string(static_cast<int>(ease)));
        // The ends must be exact, so that an eased value begins and finishes right on its
        // endpoints. The usual exponential 2^(10(t - 1)) gives 1/1024 at 0, which this check would
        // reject.
        EXPECT_EQ(applyEase(ease, 0.0f), 0.0f);
        EXPECT_EQ(applyEase(ease, 1.0f), 1.0f);
        EXPECT_NEAR(applyEase(ease, 0.5f), mid, 1e-5f);
    }
    // Every segment of the bounce curve.
    for (const auto& [t, value] : std::vector<std::pair<float, float>>{
             {0.2f, 0.3025f}, {0.5f, 0.765625f}, {0.8f, 0.94f}, {0.95f, 0.98453125f}}) {
        // The bounce curve changes formula at 1/2.75, 2/2.75 and 2.5/2.75, about 0.364, 0.727 and
        // 0.909, so the four t values land in one segment each. In the first, 7.5625 * 0.2 * 0.2 =
        // 0.3025.
        EXPECT_NEAR(applyEase(Ease::OutBounce, t), value, 1e-5f) << "t " << t;
    }
    // The default ease, off the midpoint too.
    EXPECT_NEAR(applyEase(Ease::OutQuad, 0.3f), 1.0f - 0.7f * 0.7f, 1e-6f);
}

TEST(MathEase, InCurvesMirrorOutCurvesAndInOutIsSymmetric) {
    const std::vector<std::pair<Ease, Ease>> pairs = {
        {Ease::InQuad, Ease::OutQuad},   {Ease::InCubic, Ease::OutCubic},
        {Ease::InSine, Ease::OutSine},   {Ease::InExpo, Ease::OutExpo},
        {Ease::InBack, Ease::OutBack},   {Ease::InBounce, Ease::OutBounce},
        {Ease::InElastic, Ease::OutElastic},
    };
    const std::vector<Ease> inOuts = {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutSine,
                                      Ease::InOutExpo, Ease::InOutBack,  Ease::InOutBounce};
    // Samples 0.05, 0.15 and so on up to about 0.95, which avoids the ends and the midpoint that
    // the test above covers.
    for (float t = 0.05f; t < 1.0f; t += 0.1f) {
        SCOPED_TRACE("t " + std::to_string(t));
        for (const auto& [in, out] : pairs) {
            // Mirroring flips both time and value: with InQuad at 0.25, 0.0625 equals 1 minus
            // OutQuad at 0.75, which is 0.9375.
            EXPECT_NEAR(applyEase(in, t), 1.0f - applyEase(out, 1.0f - t), 1e-5f);
        }
        for (Ease e : inOuts) {
            EXPECT_NEAR(applyEase(e, t) + applyEase(e, 1.0f - t), 1.0f, 1e-5f);
        }
    }
    // The two halves of each InOut curve meet at the middle.
    for (Ease e : inOuts) {
        // Samples just below the middle, where the first half's formula applies. InOutExpo climbs
        // about 0.0007 over that last 0.0001, within the tolerance, while a jump between the
        // halves would stand out.
        EXPECT_NEAR(applyEase(e, 0.4999f), 0.5f, 2e-3f) << static_cast<int>(e);
    }
}

// These two curves leave the 0 to 1 range on their way, so it is the progress that gets clamped,
// not the result: -0.5 counts as 0 and 1.5 as 1.
TEST(MathEase, ProgressOutsideTheUnitRangeIsClamped) {
    EXPECT_EQ(applyEase(Ease::OutBack, -0.5f), 0.0f);
    EXPECT_EQ(applyEase(Ease::InElastic, 1.5f), 1.0f);
}

TEST(MathEase, NamesAreExactlyTheEnumerators) {
    for (const auto& [name, ease] : allEases()) {
        EXPECT_EQ(easeFromName(name), ease) << name;
    }
    // Matching is exact: a lower-case first letter or a trailing space gives no ease at all,
    // rather than a default one.
    EXPECT_EQ(easeFromName("outQuad"), std::nullopt);
    EXPECT_EQ(easeFromName("OutQuad "), std::nullopt);
    EXPECT_EQ(easeFromName(""), std::nullopt);
}

// --- Node space -------------------------------------------------------------

TEST(MathTransform, LocalAndWorldPointsConvertBothWays) {
    // Points are scaled, then turned, then moved. Below, (0, 0, 1) becomes (0, 0, 2), the right
    // turn makes it (2, 0, 0), and adding the position gives (3, 2, 3).
    const Vec3 position(1, 2, 3);
    const Quat rotation = eulerToQuat({0, 90, 0});
    const Vec3 scale(2, 2, 2);
    // Forward of a node turned right, two units long.
    expectVecNear(transformPoint(position, rotation, scale, {0, 0, 1}), {3, 2, 3}, 1e-5f);

    // A turn about three axes with uneven scale makes the order of steps matter, so the inverse
    // must undo them in reverse. The negative z scale also checks a mirrored axis.
    const Quat tilted = eulerToQuat({20, 130, -35});
    const Vec3 uneven(0.5f, 3.0f, -2.0f);
    const Vec3 local(4, -1, 2.5f);
    const Vec3 world = transformPoint(position, tilted, uneven, local);
    expectVecNear(inverseTransformPoint(position, tilted, uneven, world), local, 1e-4f);

    // A flattened axis maps to 0 rather than to infinity.
    expectVecNear(inverseTransformPoint({}, Quat(1, 0, 0, 0), {1, 0, 1}, {1, 5, 1}), {1, 0, 1}, 1e-6f);
}

} // namespace
} // namespace gw
