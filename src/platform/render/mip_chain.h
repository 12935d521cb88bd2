#pragma once
// Mip levels of an RGBA8 texture made on the CPU. The driver's own mip generation draws each
// level on the GPU, and on a software renderer the first such draw compiles a blit shader:
// tens of milliseconds at start-up for four texels' average.
#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

namespace gw {

// The next level down of a size x size RGBA8 image (size a power of two above 1): each texel
// the rounded mean of the 2 x 2 texels above it. Empty when the image is not size x size x 4.
std::vector<std::uint8_t> halvedRgba(const std::vector<std::uint8_t>& rgba, int size);

// Uploads the image and every level below it (to 1 x 1) into the bound 2D texture.
void uploadMipmappedRgba(const std::vector<std::uint8_t>& rgba, int size);

} // namespace gw
