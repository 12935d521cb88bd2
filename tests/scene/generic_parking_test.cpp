// A parking place answers every entry of the awaited tag: marker off, car pinned, completion.
#include <gtest/gtest.h>

#include "platform/physics/physics_components.h"
#include "scene/generic_parking.h"
#include "scene_test_support.h"

namespace gw {
namespace {

std::string parkingScene(bool fix) {
    return std::string(R"([
      {"name":"Counter","components":[{"type":"CallCounter"}]},
      {"name":"Spot","components":[{"type":"BoxVolume","fields":{"trigger":true,"size":[4,2,4]}},
        {"type":"GenericParking","fields":{"Tag":"Player","car":"/Roller","Parkingpoint":"/Spot/Marker","fixrigidbody":)") +
           (fix ? "true" : "false") + R"(,
          "completion":[{"target":"/Counter","call":"CallCounter.Add"}]}}],
       "children":[{"name":"Marker"}]},
      {"name":"Roller","tag":"Player","position":[0,0,20],"components":[{"type":"Body","fields":{"gravity":false}},{"type":"BoxVolume"}]},
      {"name":"Cart","position":[0,0,-20],"components":[{"type":"Body","fields":{"gravity":false}},{"type":"BoxVolume"}]}])";
}

TEST(GenericParkingPlace, TheAwaitedTagCompletesAtEveryEntry) {
    // The flag should change only whether the body becomes kinematic; the marker and the counts
    // are the same in both runs.
    for (bool fix : {true, false}) {
        SCOPED_TRACE(fix);
        test::TestWorld w(scene_test::registerStandIns);
        w.scene("S", parkingScene(fix));
        ASSERT_TRUE(w.start());
        w.node("/Cart")->setPosition(Vec3(0.f));
        w.frame(3);
        EXPECT_TRUE(w.node("/Spot/Marker")->activeSelf());
        EXPECT_EQ(scene_test::logCount(w, "counted"), 0);

        // Off centre but inside: the box is 4 wide, so it reaches 2 to each side.
        w.node("/Roller")->setPosition(Vec3(1, 0, 0));
        w.frame(3);
        EXPECT_FALSE(w.node("/Spot/Marker")->activeSelf());
        EXPECT_EQ(w.node("/Roller")->get<Body>()->kinematic, fix);
        EXPECT_EQ(scene_test::logCount(w, "counted"), 1);

        // Leaving and coming back makes a second entry. With the flag set the body is already
        // kinematic here, and its return must still count.
        w.node("/Roller")->setPosition(Vec3(0, 0, 20));
        w.frame(3);
        w.node("/Roller")->setPosition(Vec3(0.f));
        w.frame(3);
        EXPECT_EQ(scene_test::logCount(w, "counted"), 2);
    }
}

} // namespace
} // namespace gw
