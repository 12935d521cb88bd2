#pragma once
// Point sets of the unit primitive meshes, shared by collision hulls and the renderer.
//   "box"      1 x 1 x 1, centred
//   "cylinder" diameter 1, height 2 along Y, centred; 16 segments
//   "sphere"   diameter 1, centred; 8 bands of 16 segments
//   "plane"    10 x 10 in XZ, top face at y = 0, 0.01 thick (down to y = -0.01)
//   "cone"     base diameter 1 at y = -0.5 (16 segments), apex at y = 0.5
//   "wedge"    1 x 1 x 1, centred; full bottom face, slope rising toward +Z, top edge at z = +0.5
// Any other name gives the box.
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace gw {

inline constexpr int kPrimitiveSegments = 16;  // points around cylinder, cone and sphere rings
inline constexpr int kSphereBands = 8;         // latitude bands of the sphere (7 rings + 2 poles)

std::vector<glm::vec3> primitivePoints(std::string_view mesh);

} // namespace gw
