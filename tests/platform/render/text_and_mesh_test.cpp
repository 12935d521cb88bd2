// Rich-text tags and the primitive meshes (sizes shared with the collision shapes).
#include <gtest/gtest.h>

#include "platform/physics/primitive_shapes.h"
#include "platform/render/mesh_data.h"
#include "platform/render/rich_text.h"

namespace gw {
namespace {

// Narrows each code point to one char, so the result is faithful for ASCII only; the UTF-8 check
// below compares the decoded string directly instead.
std::string plain(const std::u32string& s) { return std::string(s.begin(), s.end()); }

TEST(RichText, TagsStyleRunsAndAnythingElseStaysText) {
    // Splits into "Dig ", "deep", " ", "and ", "fast" and "!": the space between the bold and
    // italic tags is a run of its own, and "fast" inherits italic from the tag around it.
    auto runs = parseRichText("Dig <b>deep</b> <i>and <color=#FF8000>fast</color></i><size=20>!</size>");
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(plain(runs[0].text), "Dig ");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(plain(runs[1].text), "deep");
    EXPECT_FALSE(runs[2].bold);
    EXPECT_TRUE(runs[3].italic);
    EXPECT_EQ(plain(runs[4].text), "fast");
    ASSERT_TRUE(runs[4].color.has_value());
    // Green is the middle hex pair, 80, which is 128 of 255, about 0.502.
    EXPECT_NEAR(runs[4].color->y, 128.f / 255.f, 1e-6);
    EXPECT_TRUE(runs[4].italic);
    EXPECT_EQ(runs[5].size.value_or(0), 20.f);

    struct Case { const char* in; const char* out; };
    // A tag that is unknown, malformed or closes nothing stays as text, while a valid one left
    // open is still consumed.
    const Case literal[] = {{"a < b", "a < b"}, {"<u>x</u>", "<u>x</u>"}, {"<color=red>x", "<color=red>x"},
                            {"</b>x", "</b>x"}, {"<size=-3>x", "<size=-3>x"}, {"<b>open", "open"}};
    for (const Case& c : literal) {
        std::string all;
        for (auto& r : parseRichText(c.in)) all += plain(r.text);
        EXPECT_EQ(all, c.out) << c.in;
    }
    // Two bytes give U+00E9, three give U+20AC, and FF, which can't occur in UTF-8, becomes the
    // replacement character.
    EXPECT_EQ(decodeUtf8("\xC3\xA9\xE2\x82\xAC\xFF"), std::u32string(U"\u00E9\u20AC\uFFFD"));
}

TEST(PrimitiveMesh, MatchesTheCollisionShapesAndFacesOutward) {
    for (const char* name : {"box", "cylinder", "sphere", "plane", "cone", "wedge"}) {
        MeshData mesh = buildPrimitiveMesh(name);
        std::vector<glm::vec3> points = primitivePoints(name);
        // The bounds start inside out, so the first point replaces both ends.
        glm::vec3 lo(1e9f), hi(-1e9f), plo(1e9f), phi(-1e9f), centre(0.f);
        for (auto& v : mesh.vertices) { lo = glm::min(lo, v.position); hi = glm::max(hi, v.position); }
        for (auto& p : points) { plo = glm::min(plo, p); phi = glm::max(phi, p); centre += p; }
        centre /= static_cast<float>(points.size());
        EXPECT_NEAR(lo.x, plo.x, 1e-5) << name;
        EXPECT_NEAR(hi.x, phi.x, 1e-5) << name;
        EXPECT_NEAR(lo.z, plo.z, 1e-5) << name;
        EXPECT_NEAR(hi.y, phi.y, 1e-5) << name;
        if (std::string(name) != "plane") {
            EXPECT_NEAR(lo.y, plo.y, 1e-5) << name;
        }
        // Stops the test here, as the loop reads three indices at a time and would overrun a
        // partial triangle.
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            glm::vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                      c = mesh.vertices[mesh.indices[i + 2]].position;
            glm::vec3 face = glm::cross(b - a, c - a);
            // A triangle without area has no direction, and its zero dot product would fail the
            // check below.
            if (glm::length(face) < 1e-9f) continue;
            // Convex shapes: every face turns away from the centre (the plane's from below it).
            glm::vec3 inside = std::string(name) == "plane" ? glm::vec3(0, -1, 0) : centre;
            EXPECT_GT(glm::dot(face, (a + b + c) / 3.f - inside), 0) << name << " triangle " << i / 3;
        }
    }
}

} // namespace
} // namespace gw
