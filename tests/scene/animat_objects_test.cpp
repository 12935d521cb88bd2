// Attention animations: a blink between two materials at a kept scale, a pulse, a rise.
#include <gtest/gtest.h>

#include "platform/core/components.h"
#include "scene/animat_objects.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Samples a small scene frame by frame and checks when the animated values reach their ends.
// AnimatWorld pastes each test's fields into the AnimatObjects on Pallet, starts the engine and
// keeps the start time, which since() measures from. Pallet's own renderer shows the blink, while
// Marker and Arrow are moved only when a test's fields name them.
const char* kMaterials = R"("materials":{"Plain":{"color":[1,1,1,1]},"Glow":{"color":[1,1,0,1]}},)";

struct AnimatWorld : test::TestWorld {
    // The text lands right after a comma inside the fields object, so it must hold at least one
    // JSON member and no trailing comma.
    explicit AnimatWorld(const std::string& fields) {
        scene("S", R"([
          {"name":"Pallet","scale":[2,2,2],"components":[{"type":"MeshRenderer","fields":{"material":"Plain"}},
            {"type":"AnimatObjects","fields":{"mat1":"Plain","mat2":"Glow",)" + fields + R"(}}]},
          {"name":"Marker","scale":[0.2,0.2,0.2]},{"name":"Arrow"}])", kMaterials);
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(start());
        begun = engine->time();
    }
    std::string material() { return node("/Pallet")->get<MeshRenderer>()->material.name; }
    double since() { return engine->time() - begun; }
    double begun = 0;
};

TEST(AnimatObjectsBlink, AlternatesMaterialsEveryFifthOfASecondAtTheSampledScale) {
    AnimatWorld w(R"("blinking":true)");
    std::vector<double> switches;
    std::string last = w.material();
    // Switches fall at 0.2, 0.4, 0.6, 0.8 and 1.0 s; stopping at 1.05 leaves out the sixth at 1.2.
    while (w.since() < 1.05) {
        w.frame();
        EXPECT_EQ(w.node("/Pallet")->localScale(), Vec3(2.f));
        if (w.material() != last) switches.push_back(w.since()), last = w.material();
    }
    ASSERT_EQ(switches.size(), 5u);   // Glow at 0.2, Plain at 0.4, ...
    for (size_t k = 0; k < switches.size(); ++k) EXPECT_NEAR(switches[k], 0.2 * static_cast<double>(k + 1), 0.04) << k;
    // An odd number of switches from Plain ends on Glow.
    EXPECT_EQ(w.material(), "Glow");
}

TEST(AnimatObjectsBlink, ClearingBlinkingEndsTheLoopWithTheNormalMaterial) {
    AnimatWorld w(R"("blinking":true)");
    w.seconds(0.25);
    ASSERT_EQ(w.material(), "Glow");
    w.node("/Pallet")->get<AnimatObjects>()->blinking = false;
    // 0.25 + 0.2 = 0.45 s, just past the switch due at 0.4.
    w.seconds(0.2);
    EXPECT_EQ(w.material(), "Plain");
    w.seconds(1);
    EXPECT_EQ(w.material(), "Plain");
    EXPECT_EQ(w.engine->tweens().activeCount(*w.node("/Pallet")), 0);
}

TEST(AnimatObjectsLoops, PulseAndRiseRepeat) {
    AnimatWorld w(R"("blinking":false,"animatPointingArea":true,"animateArea":"/Marker","animateValue":0.3,
                     "animatUpDown":true,"animateObject":"/Arrow","moveValue":0.5)");
    // The times at which the pulse reaches each end: uniform 1, then 0.3, and again.
    std::vector<std::pair<float, double>> ends;
    float riseTop = 0;
    double riseTopAt = 0;
    // Long enough for four pulse ends (the last near 0.8 s) and for the rise to peak at 1.5 s and
    // begin again.
    while (w.since() < 1.7) {
        w.frame();
        float s = w.node("/Marker")->localScale().x;
        // Exact comparison picks out the frames that land on an end; the check against the last
        // entry keeps an end held for several frames from being stored twice.
        if ((s == 1.f || s == 0.3f) && (ends.empty() || ends.back().first != s)) ends.push_back({s, w.engine->time()});
        float y = w.node("/Arrow")->localPosition().y;
        // The strict comparison keeps the first moment of the highest point.
        if (y > riseTop) riseTop = y, riseTopAt = w.engine->time();
    }
    ASSERT_GE(ends.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(ends[k].first, k % 2 ? 0.3f : 1.f) << k;
        EXPECT_NEAR(ends[k].second, 0.2 * static_cast<double>(k + 1), 0.05) << k;
    }
    EXPECT_FLOAT_EQ(riseTop, 0.5f);
    EXPECT_NEAR(riseTopAt, 1.5, 0.02);
    EXPECT_LT(w.node("/Arrow")->localPosition().y, 0.2);   // dropped back to 0 and rising again
    EXPECT_EQ(w.material(), "Plain");
}

} // namespace
} // namespace gw
