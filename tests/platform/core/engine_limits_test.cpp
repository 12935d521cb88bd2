// The engine's bounds: time scale and physics steps per frame, an abrupt end that leaves no
// component lists behind, and a re-parent into the node's own subtree.
#include <gtest/gtest.h>

#include "platform/camera/camera_rig.h"
#include "platform/core/components.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Counts its physics steps.
class StepCounter : public NodeScript {
public:
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

void registerCounter(Registry& r) { r.add<StepCounter>("StepCounter"); }

TEST(EngineLimits, TimeScaleStaysWithinItsBound) {
    test::TestWorld w;
    w.scene("S", "[]");
    ASSERT_TRUE(w.start());
    for (auto [set, expected] : std::vector<std::pair<float, float>>{{1e30f, Engine::kMaxTimeScale}, {-3.f, 0.f}, {2.5f, 2.5f}}) {
        w.engine->setTimeScale(set);
        EXPECT_EQ(w.engine->timeScale(), expected) << set;
    }
}

TEST(EngineLimits, ALongFrameRunsAtMostItsStepsAndDropsTheBacklog) {
    test::TestWorld w(registerCounter);
    w.scene("S", R"([{"name":"A","components":[{"type":"StepCounter"}]}])");
    ASSERT_TRUE(w.start());
    auto* counter = w.node("/A")->get<StepCounter>();
    counter->steps = 0;
    w.engine->frame(1000.0);   // 50,000 steps of 0.02 s were due
    EXPECT_EQ(counter->steps, Engine::kMaxPhysicsStepsPerFrame);
    counter->steps = 0;
    w.engine->frame(0.02);     // the backlog is gone: one step, as in any 0.02 s frame
    EXPECT_EQ(counter->steps, 1);
}

TEST(EngineLimits, AnAbruptEndLeavesNoTrackedComponents) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"Dust","components":[{"type":"Particles"}]},
        {"name":"Target"},
        {"name":"Cam","components":[{"type":"Camera"},{"type":"CameraRig","fields":{"anchor":"/Target"}}]},
        {"name":"Canvas","components":[{"type":"Canvas"}],"children":[{"name":"Zone","components":[{"type":"Rect"},{"type":"Area2D"}]}]}])");
    ASSERT_TRUE(w.start());
    ASSERT_EQ(w.engine->tracked<Particles>().size(), 1u);
    ASSERT_EQ(w.engine->tracked<CameraRig>().size(), 1u);
    ASSERT_EQ(w.engine->tracked<Area2D>().size(), 1u);
    w.engine->shutdown(false);
    EXPECT_TRUE(w.engine->tracked<Particles>().empty());
    EXPECT_TRUE(w.engine->tracked<CameraRig>().empty());
    EXPECT_TRUE(w.engine->tracked<FreeLookRig>().empty());
    EXPECT_TRUE(w.engine->tracked<Area2D>().empty());
    // The next program start tracks its own scene's components only.
    ASSERT_TRUE(w.start());
    w.seconds(0.6);
    EXPECT_EQ(w.engine->tracked<Particles>().size(), 1u);
    EXPECT_EQ(w.engine->tracked<CameraRig>().size(), 1u);
}

TEST(EngineLimits, AReparentIntoItsOwnSubtreeIsRefusedWithAWarning) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"A","children":[{"name":"B"}]}])");
    ASSERT_TRUE(w.start());
    Node* a = w.node("/A");
    Node* b = w.node("/A/B");
    a->setParent(b, true);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
    EXPECT_TRUE(w.logHas("warning: cannot make /A/B the parent of /A: it is that node or inside it")) << w.logText();
    a->setParent(a, true);
    EXPECT_TRUE(w.logHas("warning: cannot make /A the parent of /A: it is that node or inside it")) << w.logText();
}

} // namespace
} // namespace gw
