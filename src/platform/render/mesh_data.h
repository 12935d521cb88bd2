#pragma once
// Geometry of the MeshRenderer primitives on the CPU, in the unit sizes of
// platform/physics/primitive_shapes.h (so what is drawn is what collides):
//   box 1x1x1 (flat faces); cylinder diameter 1, height 2 (smooth sides, flat caps); sphere
//   diameter 1, 8 bands x 16 segments (smooth); plane 10x10 facing up at y = 0 (an 8 x 8 grid); cone base
//   diameter 1 at y = -0.5, apex at y = 0.5; wedge 1x1x1 with the slope rising toward +Z.
//   latticeN (N bays, 12 when N is left out, at most kMaxLatticeBays): an open truss filling the
//   box, four corner chords along Y braced by rings and face diagonals; collides as the box.
// Every triangle is wound so that (b - a) x (c - a) points out of the shape.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace gw {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;    // unit, outward
    glm::vec2 uv;        // 0..1 across a face (around and along for round shapes)
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;   // triangles
};

inline constexpr int kMaxLatticeBays = 64;

// The primitive by name; any other name gives the box.
MeshData buildPrimitiveMesh(std::string_view name);

} // namespace gw
