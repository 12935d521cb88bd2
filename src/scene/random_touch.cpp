#include "scene/random_touch.h"

#include <cstdint>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/random.h"

namespace gw {

namespace {
constexpr int kDrawRange = 500;        // draws in [0, 500): hundredths of a degree

// The child's id: a hash of its path in the scene, which names it uniquely and alike on every run.
std::uint64_t objectId(const Node& n) {
    std::uint64_t h = 1469598103934665603ull;   // FNV-1a
    for (unsigned char c : n.path()) h = (h ^ c) * 1099511628211ull;
    return h;
}

float drawDegrees(Random& rng) { return static_cast<float>(rng.range(0, kDrawRange)) / 100.f; }
} // namespace

void Random_touch::start() {
    for (const auto& child : node().children()) {
        Random rng(objectId(*child));
        float y = drawDegrees(rng);
        float x = drawDegrees(rng);
        float z = drawDegrees(rng);
        child->rotate(Vec3(0, y, 0));
        child->rotate(Vec3(x, 0, 0));
        child->rotate(Vec3(0, 0, z));
    }
}

void registerRandomTouch(Registry& r) { r.add<Random_touch>("Random_touch"); }

} // namespace gw
