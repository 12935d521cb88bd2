/*
 * Computes a colour for each texel from its position in the tile and packs the results as opaque
 * RGBA8 bytes. The patterns layer sine bands and thresholds over a hash-based noise whose lattice
 * wraps at the tile's edge. There is no random state, so the same name and size give the same
 * image each time.
 */
#include "platform/render/procedural_textures.h"

#include <algorithm>
#include <cmath>

namespace gw {

namespace {

constexpr float kTau = 6.28318530718f;

// Tileable value noise on a periodic lattice of `cells` cells.
float hash(int x, int y) {
    // The arithmetic is unsigned because it is meant to overflow, which is undefined for signed
    // integers. The low 16 bits then give a value from 0 to 1, both included.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.f;
}

float noise(float u, float v, int cells) {
    float x = u * cells, y = v * cells;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // Wrapping the index makes column `cells` read the same value as column 0, so the right edge
    // meets the left. Adding `cells` before the second remainder handles negative indices.
    auto at = [cells](int i, int j) { return hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells); };
    // This easing has zero slope at both ends, which hides creases along the lattice lines: 0.25
    // becomes about 0.156.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

struct Rgb { float r, g, b; };

Rgb texel(const std::string& name, float u, float v) {
    if (name == "checker") {
        bool odd = (static_cast<int>(u * 8) + static_cast<int>(v * 8)) % 2;
        float k = odd ? 0.62f : 1.f;
        return {k, k, k};
    }
    if (name == "tracks") {
        float n = 0.85f + 0.15f * noise(u, v, 16);
        // The lane coordinate runs from 0 to 1 twice across the tile: u = 0.1 and u = 0.6 both
        // give 0.2, which lies in a track.
        float lane = std::fmod(u * 2.f, 1.f);
        bool inTrack = (lane > 0.18f && lane < 0.36f) || (lane > 0.64f && lane < 0.82f);
        bool tread = inTrack && std::fmod(v * 24.f, 1.f) < 0.45f;
        float k = n * (inTrack ? (tread ? 0.55f : 0.68f) : 1.f);
        return {k * 0.78f, k * 0.66f, k * 0.5f};
    }
    if (name == "water") {
        // Noise bends the phase of the waves. Their count across u, 3, must stay whole or the
        // tile's edges would show a seam.
        float w = 0.5f + 0.25f * std::sin(kTau * (u * 3 + noise(u, v, 8) * 0.8f)) + 0.25f * noise(u, v, 16);
        return {0.25f + 0.2f * w, 0.55f + 0.2f * w, 0.85f + 0.15f * w};
    }
    if (name == "sand") {
        float n = 0.55f * noise(u, v, 8) + 0.3f * noise(u, v, 32) + 0.15f * hash(static_cast<int>(u * 256), static_cast<int>(v * 256));
        // Wind ripples: bands across the tile, bent by the noise, with a lit and a shaded side.
        float ripple = std::sin(kTau * (v * 6.f + noise(u, v, 4) * 1.5f + u * 1.f));
        float k = 0.8f + 0.22f * n + 0.07f * ripple;
        // Scattered stones: a few cells of a coarse lattice hold a small dark pebble.
        int cx = static_cast<int>(u * 12), cy = static_cast<int>(v * 12);
        float fx = u * 12 - cx - 0.5f, fy = v * 12 - cy - 0.5f;
        // The radius stays between 0.12 and 0.27 of a cell, below the half cell at which a stone
        // would be cut off at the border. The shifted indices draw a different hash from the one
        // that decides whether there is a stone.
        float r = 0.12f + 0.15f * hash(cx + 31, cy + 17);
        bool stone = hash(cx, cy) > 0.82f && fx * fx + fy * fy < r * r;
        if (stone) return {k * 0.55f, k * 0.5f, k * 0.45f};
        return {k, k * 0.86f, k * 0.6f};
    }
    if (name == "snow") {
        float n = 0.6f * noise(u, v, 8) + 0.4f * noise(u, v, 32);
        // Drifts: broad soft swells with bluish hollows, and fine wind lines along them.
        float drift = noise(u, v, 3);
        float lines = 0.5f + 0.5f * std::sin(kTau * (u * 10.f + drift * 3.f));
        float k = 0.86f + 0.1f * n + 0.06f * drift + 0.02f * lines;
        // Old tyre ruts where the swells are low: two packed, greyer lanes along v.
        float lane = std::fmod(u * 2.f + noise(u, v, 2) * 0.1f, 1.f);
        // The drift condition breaks the ruts up, so they fade from view wherever the swells are
        // high.
        bool rut = drift < 0.4f && ((lane > 0.2f && lane < 0.3f) || (lane > 0.7f && lane < 0.8f));
        if (rut) k *= 0.96f;
        return {k * 0.97f, k * 0.99f, std::min(1.f, k * 1.04f + 0.02f)};
    }
    return {1, 1, 1};
}

} // namespace

std::vector<std::uint8_t> makeTexture(const std::string& name, int size) {
    size = std::max(size, 1);
    std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The half offset samples texel centres, so u and v stay inside 0 to 1; a 1 x 1 image
            // samples at 0.5.
            Rgb c = texel(name, (x + 0.5f) / size, (y + 0.5f) / size);
            auto* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            // Clamping comes first because converting an out-of-range float to a byte is
            // undefined. Adding 0.5 rounds to nearest: 0.62 becomes 158.
            p[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.f, 1.f) * 255.f + 0.5f);
            p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.f, 1.f) * 255.f + 0.5f);
            p[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.f, 1.f) * 255.f + 0.5f);
            p[3] = 255;
        }
    return px;
}

} // namespace gw
