// The scratcher takes finished objects away and puffs for 5 s from an entry.
#include <gtest/gtest.h>

#include "platform/core/components.h"
#include "scene_test_support.h"

namespace gw {
namespace {

// Moves kinematic objects from far away into a probe's trigger at the origin and watches what is
// logged, what is destroyed and how long the child particles emit. The objects wait at 20, 40 and
// 60 along z, well outside the 2-unit trigger, so each enters only when its test moves it.
const char* kScratcherScene = R"([
  {"name":"Probe","components":[{"type":"BoxVolume","fields":{"size":[2,2,2],"trigger":true}},{"type":"scratcherLogic"}],
   "children":[{"name":"Puff","components":[{"type":"Particles","fields":{"emitting":false}}]}]},
  {"name":"Done","tag":"Finish","position":[0,0,20],"components":[{"type":"Body","fields":{"kinematic":true}},{"type":"BoxVolume"}]},
  {"name":"Done","tag":"Finish","position":[0,0,40],"components":[{"type":"Body","fields":{"kinematic":true}},{"type":"BoxVolume"}]},
  {"name":"Rock","position":[0,0,60],"components":[{"type":"Body","fields":{"kinematic":true}},{"type":"BoxVolume"}]}])";

TEST(ScratcherLogic, ASecondEntryDoesNotExtendTheEmission) {
    test::TestWorld w;
    w.scene("S", kScratcherScene);
    ASSERT_TRUE(w.start());
    // References are taken up front because they turn empty when their node is destroyed, which
    // the waits below test for, while "/Done#1" depends on how many such nodes are left.
    NodeRef first(w.node("/Done#0")), second(w.node("/Done#1"));
    auto* puff = w.node("/Probe/Puff")->get<Particles>();

    first->setPosition(Vec3(0.f));
    ASSERT_TRUE(scene_test::runUntil(w, 0.1, [&] { return !first; }));
    const double entered = w.engine->time();
    EXPECT_TRUE(puff->emitting);
    EXPECT_TRUE(w.logHas("Done"));

    w.seconds(2);
    second->setPosition(Vec3(0.f));
    ASSERT_TRUE(scene_test::runUntil(w, 0.1, [&] { return !second; }));
    ASSERT_TRUE(scene_test::runUntil(w, 5, [&] { return !puff->emitting; }));
    // The second object enters about 2 s after the first. An extended emission would stop near 7
    // s, which could still fall inside the wait above, so it is this check against 5 s that tells
    // the two apart.
    EXPECT_NEAR(w.engine->time() - entered, 5, 0.02);
}

TEST(ScratcherLogic, OtherNodesAreOnlyLogged) {
    test::TestWorld w;
    w.scene("S", kScratcherScene);
    ASSERT_TRUE(w.start());
    w.node("/Rock")->setPosition(Vec3(0.f));
    w.frame(3);
    EXPECT_TRUE(w.logHas("Rock"));
    EXPECT_NE(w.node("/Rock"), nullptr);
    EXPECT_FALSE(w.node("/Probe/Puff")->get<Particles>()->emitting);
}

} // namespace
} // namespace gw
