#include "platform/render/view_frustum.h"

namespace gw {

ViewFrustum::ViewFrustum(const glm::mat4& m) {
    // Each plane is the last row of the matrix plus or minus one of the others.
    glm::vec4 row[4];
    for (int i = 0; i < 4; ++i) row[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
    planes_ = {row[3] + row[0], row[3] - row[0], row[3] + row[1], row[3] - row[1], row[3] + row[2], row[3] - row[2]};
    for (glm::vec4& p : planes_) {
        float len = glm::length(glm::vec3(p));
        if (len > 0) p /= len;
    }
}

bool ViewFrustum::mayContain(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

} // namespace gw
