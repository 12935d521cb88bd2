#pragma once
// The MeshRenderer textures, made in code as tileable RGBA8 images of size x size texels,
// meant to be multiplied with the renderer's colour:
//   "checker" two-tone squares (8 x 8); "tracks" a dirt road with two tyre tracks along v;
//   "water" rippled blue; "sand" grainy warm yellow; "snow" bright white with faint blue shade.
// Any other name (and "none") gives plain white.
#include <cstdint>
#include <string>
#include <vector>

namespace gw {

std::vector<std::uint8_t> makeTexture(const std::string& name, int size);

} // namespace gw
