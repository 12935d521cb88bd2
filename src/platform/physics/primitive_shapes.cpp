/*
 * Turns a mesh name into a list of bare points, with no faces or indices: round shapes share
 * addRing, the box and the plane share boxPoints, and the wedge is a fixed list.
 */
#include "platform/physics/primitive_shapes.h"

#include <cmath>

namespace gw {
namespace {

constexpr float kPi = 3.14159265358979f;

// kPrimitiveSegments points of a circle of `radius` in the plane y.
void addRing(std::vector<glm::vec3>& points, float radius, float y) {
    for (int k = 0; k < kPrimitiveSegments; ++k) {
        // k stops before a full turn, so the first point is not repeated. With 16 segments the
        // step is 22.5 degrees, and k = 4 lands on +Z.
        const float angle = 2.0f * kPi * float(k) / float(kPrimitiveSegments);
        points.emplace_back(radius * std::cos(angle), y, radius * std::sin(angle));
    }
}

std::vector<glm::vec3> boxPoints(glm::vec3 half, float yOffset) {
    std::vector<glm::vec3> points;
    // The low three bits of i choose the signs of x, y and z: i = 5 (binary 101) gives +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        points.emplace_back((i & 1) ? half.x : -half.x, yOffset + ((i & 2) ? half.y : -half.y),
                            (i & 4) ? half.z : -half.z);
    return points;
}

std::vector<glm::vec3> cylinderPoints() {
    std::vector<glm::vec3> points;
    addRing(points, 0.5f, -1.0f);
    addRing(points, 0.5f, 1.0f);
    return points;
}

std::vector<glm::vec3> spherePoints() {
    std::vector<glm::vec3> points{{0.0f, 0.5f, 0.0f}, {0.0f, -0.5f, 0.0f}};
    // The poles are already in the list, so the rings run from band 1 to kSphereBands - 1; band 0
    // would only pile 16 points onto the top pole. Band 4 of 8 is the equator, radius 0.5.
    for (int band = 1; band < kSphereBands; ++band) {
        const float polar = kPi * float(band) / float(kSphereBands);
        addRing(points, 0.5f * std::sin(polar), 0.5f * std::cos(polar));
    }
    return points;
}

std::vector<glm::vec3> conePoints() {
    std::vector<glm::vec3> points;
    addRing(points, 0.5f, -0.5f);
    points.emplace_back(0.0f, 0.5f, 0.0f);
    return points;
}

std::vector<glm::vec3> wedgePoints() {
    return {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f},
            {0.5f, -0.5f, 0.5f},   {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f}};
}

} // namespace

std::vector<glm::vec3> primitivePoints(std::string_view mesh) {
    if (mesh == "cylinder") return cylinderPoints();
    if (mesh == "sphere") return spherePoints();
    if (mesh == "plane") return boxPoints({5.0f, 0.005f, 5.0f}, -0.005f);
    if (mesh == "cone") return conePoints();
    if (mesh == "wedge") return wedgePoints();
    return boxPoints({0.5f, 0.5f, 0.5f}, 0.0f);
}

} // namespace gw
