#pragma once
// The look of a sky material: gradient colours, sun, fog. Built-ins "snow", "desert", "day"
// (case ignored); a scene material with a `sky` field names one of them.
#include <string>

#include <glm/glm.hpp>

namespace gw {

class Engine;

struct SkyLook {
    glm::vec3 zenith;      // straight up
    glm::vec3 horizon;     // and the fog colour
    glm::vec3 ground;      // below the horizon, and the ambient from below
    glm::vec3 sunColor;
    glm::vec3 sunDirection;  // unit, toward the sun
    float fogDensity;      // per metre (exp2 fog)
};

SkyLook skyLook(const std::string& builtIn);
// The sky of the scene now: its current sky material resolved through the scene's materials.
SkyLook sceneSky(const Engine& engine);

} // namespace gw
