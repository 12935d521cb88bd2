#pragma once
// The six planes of a view-projection's clip volume, for skipping whole meshes that fall outside
// it before they cost a draw.
#include <array>

#include <glm/glm.hpp>

namespace gw {

class ViewFrustum {
public:
    explicit ViewFrustum(const glm::mat4& viewProj);
    // False only when the sphere lies wholly outside one of the planes.
    bool mayContain(const glm::vec3& centre, float radius) const;

private:
    std::array<glm::vec4, 6> planes_;   // xyz inward normal (unit), w offset
};

} // namespace gw
