/*
 * Chooses sky colours, sun and fog by searching a name for a known word, with a default look when
 * none is found. The scene's sky name goes through its material first.
 */
#include "platform/render/sky.h"

#include <algorithm>
#include <cctype>

#include "platform/core/engine.h"

namespace gw {

namespace {
std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

SkyLook skyLook(const std::string& name) {
    std::string n = lower(name);
    // Part of a name is enough, and snow is tested first: "Snow_Desert" gives the snow look.
    if (n.find("snow") != std::string::npos)
        return {{0.55f, 0.66f, 0.8f}, {0.86f, 0.9f, 0.95f}, {0.8f, 0.83f, 0.88f}, {1.f, 0.97f, 0.92f},
                glm::normalize(glm::vec3(-0.6f, 0.62f, 0.3f)), 0.009f};
    if (n.find("desert") != std::string::npos)
        return {{0.35f, 0.58f, 0.85f}, {0.96f, 0.84f, 0.66f}, {0.82f, 0.68f, 0.5f}, {1.f, 0.93f, 0.78f},
                glm::normalize(glm::vec3(-0.62f, 0.7f, 0.25f)), 0.006f};
    return {{0.28f, 0.55f, 0.92f}, {0.75f, 0.86f, 0.97f}, {0.55f, 0.6f, 0.55f}, {1.f, 0.96f, 0.88f},
            glm::normalize(glm::vec3(-0.55f, 0.75f, 0.3f)), 0.004f};
}

SkyLook sceneSky(const Engine& engine) {
    const Scene& scene = const_cast<Engine&>(engine).scene();
    auto it = scene.materials.find(scene.sky);
    // One step only: the material's sky text is matched as it is, not looked up as another
    // material.
    if (it != scene.materials.end() && !it->second.sky.empty()) return skyLook(it->second.sky);
    return skyLook(scene.sky);
}

} // namespace gw
