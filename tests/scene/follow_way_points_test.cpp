// Way-point followers: move at speed, land exactly, advance within reach, loop, turn smoothly.
#include <gtest/gtest.h>

#include "scene/follow_way_points.h"
#include "support/test_world.h"

namespace gw {
namespace {

std::string followerScene(const std::string& follower) {
    return R"([{"name":"Path","components":[{"type":"WayPoints"}],"children":[
        {"name":"P0","position":[0,0,10]},{"name":"P1","position":[10,0,10]},{"name":"P2","position":[10,0,0]}]},
      {"name":"Car",)" + follower + R"(}])";
}

TEST(FollowWayPointsPath, LandsOnEachPointAndLoopsZeroOneTwoZero) {
    test::TestWorld w;
    w.scene("S", followerScene(R"("position":[0,0,-5],"components":[{"type":"FollowWayPoints","fields":{
        "pathToFollow":"/Path","speed":1200}}])"));
    ASSERT_TRUE(w.start());   // frame 1: lands on P0 from 15 away, index stays
    auto* f = w.node("/Car")->get<FollowWayPoints>();
    std::vector<int> ids{f->currentWayPointID};
    EXPECT_EQ(w.node("/Car")->position(), Vec3(0, 0, 10));
    for (int k = 0; k < 5; ++k) {
        w.frame();
        ids.push_back(f->currentWayPointID);
    }
    // Each landing is followed by the advance on the next frame, from a distance of 0.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 1, 2, 2, 0}));
    EXPECT_EQ(w.node("/Car")->position(), Vec3(10, 0, 0));
}

TEST(FollowWayPointsPath, WithinReachItTurnsToTheNextPointWithoutTouching) {
    test::TestWorld w;
    w.scene("S", followerScene(R"("position":[0,0,9.5],"components":[{"type":"FollowWayPoints","fields":{
        "pathToFollow":"/Path","speed":6,"rotationSpeed":60}}])"));
    ASSERT_TRUE(w.start());
    auto* f = w.node("/Car")->get<FollowWayPoints>();
    EXPECT_EQ(f->currentWayPointID, 1);   // 0.5 from P0, within the reach of 1
    EXPECT_NEAR(w.node("/Car")->position().z, 9.6, 1e-4);
    w.seconds(1);
    // Heading for P1 along +X now, never having touched P0.
    EXPECT_GT(w.node("/Car")->position().x, 4.f);
    EXPECT_NEAR(glm::dot(w.node("/Car")->forward(), Vec3(1, 0, 0)), 1, 0.02);
}

TEST(FollowWayPointsPath, StandingOnItsPointKeepsItsRotation) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"Path","components":[{"type":"WayPoints"}],"children":[{"name":"P0","position":[3,0,3]}]},
      {"name":"Car","position":[3,0,3],"rotation":[0,45,0],"components":[{"type":"FollowWayPoints","fields":{
        "pathToFollow":"/Path","speed":5}}]}])");
    ASSERT_TRUE(w.start());
    w.frame(10);
    EXPECT_NEAR(w.node("/Car")->eulerAngles().y, 45, 1e-3);
    EXPECT_EQ(w.node("/Car")->get<FollowWayPoints>()->currentWayPointID, 0);
}

TEST(FollowWayPointsPath, TurnsBySlerpFactorOfTimeStepTimesRotationSpeed) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"Path","components":[{"type":"WayPoints"}],"children":[{"name":"P0","position":[100,0,0]}]},
      {"name":"Car","components":[{"type":"FollowWayPoints","fields":{"pathToFollow":"/Path","speed":0,"rotationSpeed":6}}]}])");
    ASSERT_TRUE(w.start());
    // One frame of 1/60 s at factor 6: a tenth of the way from +Z to +X.
    EXPECT_NEAR(w.node("/Car")->eulerAngles().y, 9, 1e-3);
    w.seconds(3);
    EXPECT_NEAR(w.node("/Car")->eulerAngles().y, 90, 1e-2);
}

} // namespace
} // namespace gw
