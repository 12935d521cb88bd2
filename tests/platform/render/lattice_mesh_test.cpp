// The truss mesh of jibs and masts: valid geometry at every bay count a scene may name, closed
// bars that face outward, and the bay count read from the name within its bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "platform/render/mesh_data.h"

namespace gw {
namespace {

using EdgeKey = std::tuple<long, long, long, long, long, long>;

long snap(float v) { return std::lround(v * 1e4f); }

EdgeKey edge(glm::vec3 a, glm::vec3 b) { return {snap(a.x), snap(a.y), snap(a.z), snap(b.x), snap(b.y), snap(b.z)}; }

TEST(LatticeMesh, IsClosedOutwardAndFillsTheUnitBox) {
    for (const char* name : {"lattice", "lattice1", "lattice5", "lattice40", "lattice64"}) {
        SCOPED_TRACE(name);
        MeshData mesh = buildPrimitiveMesh(name);
        ASSERT_FALSE(mesh.vertices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : mesh.vertices) {
            ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z));
            EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], -0.5f, 1e-4f) << "axis " << axis;
            EXPECT_NEAR(hi[axis], 0.5f, 1e-4f) << "axis " << axis;
        }
        // Every directed edge is met by one running the other way (each bar is a closed box),
        // every face turns the way its normals do, and the enclosed volume is positive.
        std::map<EdgeKey, int> edges;
        double volume = 0;
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
            const MeshVertex &a = mesh.vertices[mesh.indices[i]], &b = mesh.vertices[mesh.indices[i + 1]],
                             &c = mesh.vertices[mesh.indices[i + 2]];
            glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            ASSERT_GT(glm::length(face), 1e-9f) << "degenerate triangle " << i / 3;
            EXPECT_GT(glm::dot(face, a.normal), 0) << "triangle " << i / 3;
            volume += glm::dot(a.position, glm::cross(b.position, c.position)) / 6.0;
            for (auto [p, q] : {std::pair{a.position, b.position}, {b.position, c.position}, {c.position, a.position}}) {
                ++edges[edge(p, q)];
                --edges[edge(q, p)];
            }
        }
        int open = 0;
        for (auto& [key, count] : edges) open += count != 0;
        EXPECT_EQ(open, 0);
        EXPECT_GT(volume, 0);
        EXPECT_LT(volume, 0.5);   // open truss, not a solid box
    }
}

TEST(LatticeMesh, BayCountComesFromTheNameWithinBounds) {
    auto size = [](const char* name) { return buildPrimitiveMesh(name).vertices.size(); };
    EXPECT_EQ(size("lattice"), size("lattice12"));
    EXPECT_EQ(size("lattice0"), size("lattice1"));
    EXPECT_EQ(size("lattice-3"), size("lattice1"));
    EXPECT_EQ(size("lattice9999"), size("lattice64"));
    EXPECT_LT(size("lattice5"), size("lattice40"));
    EXPECT_LE(size("lattice64"), 65536u);   // indices are 16-bit
}

} // namespace
} // namespace gw
