// The stone blaster counts each "Blaster" stone once, moves the mission on per ten stones and
// completes the level from the 40th.
#include <gtest/gtest.h>

#include "flow/game_manager.h"
#include "platform/physics/physics_components.h"
#include "scene/stone_thrower.h"
#include "scene_test_support.h"

namespace gw {
namespace {

// Places tagged stones in a row outside a trigger at the origin and moves them in one at a time,
// comparing the counter, the mission reports and the level's completion after each. Stone k starts
// at x = 10 + 2k, clear of the trigger, which reaches only 2 units from the centre, and of its
// neighbours, since each stone is 0.5 wide. An untagged pebble serves as the counterexample.
std::string blasterScene(int stones) {
    std::string s = R"([
      {"name":"Mission","components":[{"type":"MissionAI"}]},
      {"name":"Manager","components":[{"type":"GameManager","fields":{"explosions":"/Boom"}}]},
      {"name":"Boom","active":false},
      {"name":"Blaster","components":[{"type":"BoxVolume","fields":{"size":[4,4,4],"trigger":true}},{"type":"StoneThrower"}]},
      {"name":"Pebble","position":[0,0,-50],"components":[{"type":"Body","fields":{"kinematic":true}},{"type":"BoxVolume"}]})";
    for (int k = 0; k < stones; ++k)
        s += R"(,{"name":"Stone","tag":"Blaster","position":[)" + std::to_string(10 + 2 * k) +
             R"(,0,0],"components":[{"type":"Body","fields":{"kinematic":true}},{"type":"BoxVolume","fields":{"size":[0.5,0.5,0.5]}}],
               "children":[{"name":"Blast","active":false}]})";
    return s + "]";
}

TEST(StoneThrowerCounter, CountsByTensAndCompletesFromTheFortieth) {
    test::TestWorld w(scene_test::registerStandIns);
    w.scene("S", blasterScene(41));
    ASSERT_TRUE(w.start());
    auto* thrower = w.node("/Blaster")->get<StoneThrower>();
    auto* gm = w.node("/Manager")->get<GameManager>();
    std::vector<NodeRef> stones;
    for (int k = 0; k < 41; ++k) stones.push_back(NodeRef(w.node("/Stone#" + std::to_string(k))));

    // The expected mission progress after stone n (1-based).
    auto steps = [](int n) { return "MissionAI.UpdateMe " + std::to_string(n / 10); };
    for (int k = 0; k < 41; ++k) {
        SCOPED_TRACE(k + 1);
        // The 40th stone has already shown the explosion, so it is hidden here to let the check
        // after the loop see whether the 41st shows it again.
        if (k == 40) w.node("/Boom")->setActive(false);
        stones[static_cast<size_t>(k)]->setPosition(Vec3(0.f));
        w.frame(2);
        EXPECT_EQ(thrower->count, k + 1);
        // A report is expected for each stone, not only at full tens, so the latest line is
        // compared every time.
        EXPECT_EQ(scene_test::logWith(w, "MissionAI.").back(), steps(k + 1));
        EXPECT_TRUE(stones[static_cast<size_t>(k)]->child(0)->activeSelf());
        EXPECT_FALSE(stones[static_cast<size_t>(k)]->get<BoxVolume>()->enabled());
        EXPECT_EQ(gm->levelselectioncheck, k + 1 >= 40);
    }
    EXPECT_TRUE(w.node("/Boom")->activeSelf());   // the 41st completed again
    EXPECT_EQ(scene_test::logWith(w, "MissionAI.").size(), 41u);
}

TEST(StoneThrowerCounter, OtherNodesAndStayingStonesDoNotCount) {
    test::TestWorld w(scene_test::registerStandIns);
    w.scene("S", blasterScene(1));
    ASSERT_TRUE(w.start());
    w.node("/Pebble")->setPosition(Vec3(0.f));
    w.node("/Stone")->setPosition(Vec3(0.f));
    // Staying inside for a whole second gives many frames in which a repeated count would show up;
    // the pebble, lacking the tag, adds nothing.
    w.seconds(1);
    EXPECT_EQ(w.node("/Blaster")->get<StoneThrower>()->count, 1);
}

} // namespace
} // namespace gw
