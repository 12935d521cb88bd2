#pragma once
// Convex hulls of point sets, made once per point set and scale and shared by every volume that
// uses them. Computing a hull takes millions of instructions, far too slow for a frame of play,
// so the first volume of a mesh at a scale makes it and every later one (in any scene) reuses it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <glm/vec3.hpp>

namespace gw {

struct ConvexHull {
    // Hull points, shrunk by the shape's margin so that the rounded shape Bullet collides with
    // matches the points given.
    std::shared_ptr<btConvexHullShape> shape;
    // Mean of the hull's points; exactly zero for a set centred on its origin up to rounding
    // (boxes, cylinders, spheres), so that such a hull can be a body's shape by itself.
    btVector3 centroid{0, 0, 0};
    btScalar weight = 0;          // its bounding-box volume, for the centre of mass
};

class HullCache {
public:
    // The hull of `points` scaled by `scale` (non-finite points are skipped; a set thinner than
    // `minSize` on an axis is thickened to it). Equal inputs, bit for bit, share one hull.
    std::shared_ptr<const ConvexHull> hull(const std::vector<glm::vec3>& points, glm::vec3 scale, float minSize);
    std::size_t size() const { return hulls_.size(); }

private:
    std::map<std::vector<std::uint32_t>, std::shared_ptr<const ConvexHull>> hulls_;
};

} // namespace gw
