/*
 * Builds convex hulls for Bullet from point sets and keeps them in a map keyed by the exact input.
 * On a miss, the points are scaled, cleaned and thickened, then Bullet computes a hull drawn in by
 * a small margin, which the shape gets back as its collision margin. If that fails, the cleaned
 * points themselves become the shape. The cache holds a reference to each hull, so a hull outlives
 * the volumes that used it.
 */
#include "platform/physics/hull_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <LinearMath/btConvexHullComputer.h>

namespace gw {
namespace {

constexpr float kMaxCoordinate = 1.0e5f;   // scaled points are clamped to this, metres
constexpr float kHullMargin = 0.01f;       // hulls are shrunk by this and get it back as margin
constexpr float kHullShrinkClamp = 0.25f;  // never shrink more than this share of the inner radius
constexpr btScalar kMinMargin = 1.0e-4f;
constexpr btScalar kCentredShare = 1.0e-6f;  // a centroid this near the origin (share of the size) is rounding

// The bit patterns of the scale, then of every point: equal keys mean equal hulls.
std::vector<std::uint32_t> keyOf(const std::vector<glm::vec3>& points, glm::vec3 scale, float minSize) {
    // Comparing bits rather than floats keeps the map's ordering valid even with NaN in the input.
    // It also means that 0 and -0, or the same points in another order, make separate entries.
    std::vector<std::uint32_t> key(4 + 3 * points.size());
    std::memcpy(key.data(), &scale[0], sizeof(float) * 3);
    std::memcpy(key.data() + 3, &minSize, sizeof(float));
    for (std::size_t i = 0; i < points.size(); ++i) std::memcpy(key.data() + 4 + 3 * i, &points[i][0], sizeof(float) * 3);
    return key;
}

btScalar clampedCoordinate(float x) { return std::clamp(x, -kMaxCoordinate, kMaxCoordinate); }

// Scaled, finite points, thickened on any axis thinner than minSize.
std::vector<btVector3> hullInput(const std::vector<glm::vec3>& points, glm::vec3 scale, float minSize) {
    std::vector<btVector3> input;
    for (const glm::vec3& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        const glm::vec3 s = p * scale;
        // A finite point can overflow when scaled; such a coordinate becomes 0.
        input.emplace_back(clampedCoordinate(std::isfinite(s.x) ? s.x : 0), clampedCoordinate(std::isfinite(s.y) ? s.y : 0),
                           clampedCoordinate(std::isfinite(s.z) ? s.z : 0));
    }
    // The code below reads the first point and divides by the count, so there must be at least
    // one.
    if (input.empty()) input.emplace_back(0, 0, 0);
    for (int axis = 0; axis < 3; ++axis) {
        btScalar lo = input[0][axis], hi = lo;
        for (const btVector3& p : input) { lo = std::min(lo, p[axis]); hi = std::max(hi, p[axis]); }
        if (hi - lo >= minSize) continue;
        const std::size_t count = input.size();
        // Each point gets a copy moved by minSize along the axis, so a flat quad of 4 points
        // becomes a slab of 8 and a single point ends as a cube of 8. The count is fixed
        // beforehand because the vector grows in the loop.
        for (std::size_t i = 0; i < count; ++i) {
            btVector3 shifted = input[i];
            shifted[axis] += minSize;
            input.push_back(shifted);
        }
    }
    return input;
}

std::shared_ptr<const ConvexHull> computeHull(const std::vector<glm::vec3>& points, glm::vec3 scale, float minSize) {
    const std::vector<btVector3> input = hullInput(points, scale, minSize);
    std::vector<float> coords;
    coords.reserve(input.size() * 3);
    for (const btVector3& p : input) { coords.push_back(p.x()); coords.push_back(p.y()); coords.push_back(p.z()); }

    btConvexHullComputer computer;
    const btScalar shrink = computer.compute(coords.data(), int(3 * sizeof(float)), int(input.size()), kHullMargin, kHullShrinkClamp);
    // Bullet returns the shrink it really applied, negative when nothing was left of the hull;
    // fewer than 4 vertices can't enclose a volume.
    const bool computed = shrink >= 0 && computer.vertices.size() >= 4;
    const int count = computed ? computer.vertices.size() : int(input.size());
    auto vertex = [&](int i) { return computed ? computer.vertices[i] : input[std::size_t(i)]; };

    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo, sum(0, 0, 0);
    for (int i = 0; i < count; ++i) {
        lo.setMin(vertex(i));
        hi.setMax(vertex(i));
        sum += vertex(i);
    }
    auto hull = std::make_shared<ConvexHull>();
    hull->centroid = sum / btScalar(count);
    const btScalar rounding = kCentredShare * std::max(btScalar(1), (hi - lo).length());
    if (hull->centroid.length() <= rounding) hull->centroid.setZero();
    hull->shape = std::make_shared<btConvexHullShape>();
    // Passing false puts off the bounding box update, which is then done once for all points.
    for (int i = 0; i < count; ++i) hull->shape->addPoint(vertex(i), false);
    hull->shape->recalcLocalAabb();
    // Uses the shrink applied, which the clamp may have made smaller than kHullMargin. The
    // fallback points were not shrunk, so they get only the minimum.
    hull->shape->setMargin(computed ? std::max(shrink, kMinMargin) : kMinMargin);
    // Adds the margin back on both sides: a 1 m cube shrunk by 0.01 spans 0.98, and 0.98 + 0.02
    // gives a weight of 1.
    const btVector3 extent = hi - lo + btVector3(1, 1, 1) * 2.0f * hull->shape->getMargin();
    hull->weight = extent.x() * extent.y() * extent.z();
    return hull;
}

} // namespace

std::shared_ptr<const ConvexHull> HullCache::hull(const std::vector<glm::vec3>& points, glm::vec3 scale, float minSize) {
    std::vector<std::uint32_t> key = keyOf(points, scale, minSize);
    const auto it = hulls_.find(key);
    if (it != hulls_.end()) return it->second;
    std::shared_ptr<const ConvexHull> made = computeHull(points, scale, minSize);
    hulls_.emplace(std::move(key), made);
    return made;
}

} // namespace gw
