/*
 * Shrinks a square RGBA8 image by averaging and hands the results to GL, each level computed from
 * the one before it rather than from the full image.
 */
#include "platform/render/mip_chain.h"

#include <cstdio>

namespace gw {

std::vector<std::uint8_t> halvedRgba(const std::vector<std::uint8_t>& rgba, int size) {
    if (size < 2 || rgba.size() != static_cast<size_t>(size) * static_cast<size_t>(size) * 4) return {};
    const size_t half = static_cast<size_t>(size / 2), row = static_cast<size_t>(size) * 4;
    std::vector<std::uint8_t> out(half * half * 4);
    for (size_t y = 0; y < half; ++y)
        for (size_t x = 0; x < half; ++x)
            for (size_t c = 0; c < 4; ++c) {
                size_t at = 2 * y * row + 2 * x * 4 + c;
                unsigned sum = rgba[at] + rgba[at + 4] + rgba[at + row] + rgba[at + row + 4];
                // Adding 2 rounds to the nearest value: a sum of 6 gives 2, a sum of 5 gives 1.
                // The largest sum, 1020, gives 255, so the byte can't overflow.
                out[(y * half + x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
    return out;
}

void uploadMipmappedRgba(const std::vector<std::uint8_t>& rgba, int size) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    std::vector<std::uint8_t> level = rgba;
    for (GLint n = 0; size >= 1; ++n, size /= 2) {
        if (level.size() != static_cast<size_t>(size) * static_cast<size_t>(size) * 4) {
            std::fprintf(stderr, "warning: texture level %d: %zu bytes for %d x %d texels, levels below skipped\n", n, level.size(),
                         size, size);
            // Levels 0 to n - 1 are in place; capping the range there keeps the texture complete
            // for mipmapped sampling without the rest.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, n > 0 ? n - 1 : 0);
            return;
        }
        glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        if (size > 1) level = halvedRgba(level, size);
    }
}

} // namespace gw
