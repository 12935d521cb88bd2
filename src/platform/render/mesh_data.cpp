#include "platform/render/mesh_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/physics/primitive_shapes.h"

namespace gw {

namespace {

constexpr float kPi = 3.14159265358979f;

class Builder {
public:
    std::uint16_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        mesh.vertices.push_back({p, glm::normalize(n), uv});
        return static_cast<std::uint16_t>(mesh.vertices.size() - 1);
    }
    // A triangle, turned if needed so that its winding faces along its vertices' normals.
    void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        const auto& v = mesh.vertices;
        glm::vec3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        glm::vec3 normal = v[a].normal + v[b].normal + v[c].normal;
        if (glm::dot(face, normal) < 0) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
        auto i0 = vertex(a, n, {0, 0}), i1 = vertex(b, n, {1, 0}), i2 = vertex(c, n, {1, 1}), i3 = vertex(d, n, {0, 1});
        triangle(i0, i1, i2);
        triangle(i0, i2, i3);
    }
    // A flat disc of radius r at height y facing up (+1) or down (-1).
    void disc(float r, float y, float facing) {
        glm::vec3 n(0, facing, 0);
        auto centre = vertex({0, y, 0}, n, {0.5f, 0.5f});
        std::uint16_t first = 0;
        for (int k = 0; k <= kPrimitiveSegments; ++k) {
            float a = 2 * kPi * float(k) / kPrimitiveSegments;
            glm::vec3 p(r * std::cos(a), y, r * std::sin(a));
            auto i = vertex(p, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
            if (k > 0) triangle(centre, static_cast<std::uint16_t>(i - 1), i);
            else first = i;
        }
        (void)first;
    }
    MeshData mesh;
};

MeshData box() {
    Builder b;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.f, 1.f}) {
            glm::vec3 n(0.f), u(0.f), v(0.f);
            n[axis] = s;
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            glm::vec3 c = n * h;
            b.quad(c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
        }
    return b.mesh;
}

MeshData cylinder() {
    Builder b;
    for (int k = 0; k <= kPrimitiveSegments; ++k) {
        float a = 2 * kPi * float(k) / kPrimitiveSegments;
        glm::vec3 n(std::cos(a), 0, std::sin(a));
        float u = float(k) / kPrimitiveSegments;
        auto lo = b.vertex(n * 0.5f + glm::vec3(0, -1, 0), n, {u, 0});
        auto hi = b.vertex(n * 0.5f + glm::vec3(0, 1, 0), n, {u, 1});
        if (k > 0) {
            b.triangle(static_cast<std::uint16_t>(lo - 2), lo, hi);
            b.triangle(static_cast<std::uint16_t>(lo - 2), hi, static_cast<std::uint16_t>(hi - 2));
        }
    }
    b.disc(0.5f, 1.f, 1.f);
    b.disc(0.5f, -1.f, -1.f);
    return b.mesh;
}

MeshData sphere() {
    Builder b;
    const int rows = kSphereBands, cols = kPrimitiveSegments;
    for (int r = 0; r <= rows; ++r) {
        float polar = kPi * float(r) / rows;
        for (int c = 0; c <= cols; ++c) {
            float a = 2 * kPi * float(c) / cols;
            glm::vec3 n(std::sin(polar) * std::cos(a), std::cos(polar), std::sin(polar) * std::sin(a));
            b.vertex(n * 0.5f, n, {float(c) / cols, 1.f - float(r) / rows});
        }
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            auto i = static_cast<std::uint16_t>(r * (cols + 1) + c);
            auto below = static_cast<std::uint16_t>(i + cols + 1);
            if (r > 0) b.triangle(i, static_cast<std::uint16_t>(i + 1), below);
            if (r < rows - 1) b.triangle(static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(below + 1), below);
        }
    return b.mesh;
}

// A grid of kPlaneCells x kPlaneCells quads, so that per-vertex fog reads right on big grounds.
constexpr int kPlaneCells = 8;

MeshData plane() {
    Builder b;
    const glm::vec3 up(0, 1, 0);
    for (int j = 0; j <= kPlaneCells; ++j)
        for (int i = 0; i <= kPlaneCells; ++i) {
            float u = float(i) / kPlaneCells, v = float(j) / kPlaneCells;
            b.vertex({-5 + 10 * u, 0, -5 + 10 * v}, up, {u, v});
        }
    for (int j = 0; j < kPlaneCells; ++j)
        for (int i = 0; i < kPlaneCells; ++i) {
            auto at = [](int x, int y) { return static_cast<std::uint16_t>(y * (kPlaneCells + 1) + x); };
            b.triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            b.triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return b.mesh;
}

MeshData cone() {
    Builder b;
    const float slope = 0.5f;   // radius over height
    for (int k = 0; k < kPrimitiveSegments; ++k) {
        float a0 = 2 * kPi * float(k) / kPrimitiveSegments, a1 = 2 * kPi * float(k + 1) / kPrimitiveSegments;
        float am = 0.5f * (a0 + a1);
        auto normal = [slope](float a) { return glm::vec3(std::cos(a), slope, std::sin(a)); };
        auto p0 = b.vertex({0.5f * std::cos(a0), -0.5f, 0.5f * std::sin(a0)}, normal(a0), {float(k) / kPrimitiveSegments, 0});
        auto p1 = b.vertex({0.5f * std::cos(a1), -0.5f, 0.5f * std::sin(a1)}, normal(a1), {float(k + 1) / kPrimitiveSegments, 0});
        auto apex = b.vertex({0, 0.5f, 0}, normal(am), {(k + 0.5f) / kPrimitiveSegments, 1});
        b.triangle(p0, p1, apex);
    }
    b.disc(0.5f, -0.5f, -1.f);
    return b.mesh;
}

MeshData wedge() {
    Builder b;
    const float h = 0.5f;
    b.quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});           // bottom
    b.quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});               // back wall
    b.quad({-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, {0, 1, -1});            // slope
    for (float x : {-h, h}) {
        glm::vec3 n(x > 0 ? 1.f : -1.f, 0, 0);
        auto a = b.vertex({x, -h, -h}, n, {0, 0}), c = b.vertex({x, -h, h}, n, {1, 0}), d = b.vertex({x, h, h}, n, {1, 1});
        b.triangle(a, c, d);
    }
    return b.mesh;
}

// A square bar of side t from a to b, its faces flat; `across` is any direction not along it.
void bar(Builder& b, glm::vec3 from, glm::vec3 to, float t, glm::vec3 across) {
    glm::vec3 axis = glm::normalize(to - from);
    glm::vec3 u = glm::normalize(glm::cross(axis, across)), v = glm::cross(axis, u);
    const float h = 0.5f * t;
    // Four sides around the axis, then the two ends.
    glm::vec3 sides[4] = {u, v, -u, -v};
    for (int k = 0; k < 4; ++k) {
        glm::vec3 n = sides[k], w = sides[(k + 1) % 4];
        glm::vec3 a = from + (n - w) * h, c = from + (n + w) * h;
        b.quad(a, c, c + (to - from), a + (to - from), n);
    }
    for (float s : {-1.f, 1.f}) {
        glm::vec3 c = s < 0 ? from : to, n = axis * s;
        b.quad(c + (-u - v) * h, c + (u - v) * h, c + (u + v) * h, c + (-u + v) * h, n);
    }
}

// An open truss filling the unit box: four chords along Y at the corners, a ring of bars and one
// diagonal on each face per bay. It is built with cubic bays and then squeezed to unit height, so
// that on a node scaled to about `bays` widths long the bars come out square and equally thick.
MeshData lattice(int bays) {
    Builder b;
    const float t = 0.09f, e = 0.5f - 0.5f * t, half = 0.5f * float(bays);
    const glm::vec3 corner[4] = {{-e, 0, -e}, {e, 0, -e}, {e, 0, e}, {-e, 0, e}};
    const glm::vec3 up(0, 1, 0);
    for (const glm::vec3& c : corner) bar(b, c - up * half, c + up * half, t, {1, 0, 0});
    // Rings and diagonals end a little inside the end faces, so that no bar pokes out of the box.
    auto level = [&](int i) { return std::clamp(float(i) - half, -half + 0.4f * t, half - 0.4f * t); };
    for (int i = 0; i <= bays; ++i)
        for (int k = 0; k < 4; ++k) {
            glm::vec3 a = corner[k] + up * level(i), c = corner[(k + 1) % 4];
            bar(b, a, c + up * level(i), t * 0.8f, up);
            if (i < bays) bar(b, a, c + up * level(i + 1), t * 0.7f, glm::cross(c - a, up));
        }
    for (MeshVertex& v : b.mesh.vertices) {
        v.position.y /= float(bays);
        v.normal = glm::normalize(glm::vec3(v.normal.x, v.normal.y * float(bays), v.normal.z));
    }
    return b.mesh;
}

} // namespace

MeshData buildPrimitiveMesh(std::string_view name) {
    if (name == "cylinder") return cylinder();
    if (name == "sphere") return sphere();
    if (name == "plane") return plane();
    if (name == "cone") return cone();
    if (name == "wedge") return wedge();
    if (name.substr(0, 7) == "lattice") {
        int bays = 12;
        std::from_chars(name.data() + 7, name.data() + name.size(), bays);
        return lattice(std::clamp(bays, 1, kMaxLatticeBays));
    }
    return box();
}

} // namespace gw
