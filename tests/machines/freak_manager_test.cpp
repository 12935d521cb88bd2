// Control routing of the mobile tower crane: only a fully deflected stick commands a joint.
#include <gtest/gtest.h>

#include "machines/freak_manager.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Stand-ins carrying the state fields the router writes, under the machines' class names.
class TowerCraneStates : public NodeScript {
public:
    // 9 cannot come from an axis between -1 and 1, so a field still holding it was not written.
    int StateBody = 9, StateLBow = 9, StateExtexShrink = 9, DownUpStat = 9;
};
class ExcavatorStates : public NodeScript {
public:
    int StateBody = 9;
};

void registerStandIns(Registry& r) {
    r.add<TowerCraneStates>("MobileTowerCrane")
        .field("StateBody", &TowerCraneStates::StateBody)
        .field("StateLBow", &TowerCraneStates::StateLBow)
        .field("StateExtexShrink", &TowerCraneStates::StateExtexShrink)
        .field("DownUpStat", &TowerCraneStates::DownUpStat);
    r.add<ExcavatorStates>("ExcavatorControl").field("StateBody", &ExcavatorStates::StateBody);
}

class FreakManagerTest : public ::testing::Test {
protected:
    // craneRef is pasted into the JSON as it stands, so a path must bring its own quotes, and null
    // is passed bare.
    void build(const std::string& craneRef = "\"/Crane\"") {
        w.scene("Site", R"([
          {"name":"Router","components":[{"type":"FreakManager","fields":{"excavator":"/Excavator","Crane":"/Crane",
             "mobilerTowerCrane":)" + craneRef + R"(}}]},
          {"name":"Crane","components":[{"type":"MobileTowerCrane"}]},
          {"name":"Excavator","components":[{"type":"ExcavatorControl"}]}])");
        ASSERT_TRUE(w.start());
    }
    TowerCraneStates& crane() { return *w.node("/Crane")->get<TowerCraneStates>(); }
    test::TestWorld w{registerStandIns};
};

TEST_F(FreakManagerTest, StatesAreTheSticksTruncatedTowardZero) {
    build();
    struct Case { float axis; int state; };
    // The vertical sticks get the opposite sign, so a vertical stick wired to a horizontal one's
    // state would fail. At 1 the states are 1, -1, 1, -1; at 0.99 truncation leaves 0 in all four.
    for (Case c : {Case{1, 1}, Case{-1, -1}, Case{0.99f, 0}, Case{-0.99f, 0}, Case{0.51f, 0}, Case{0, 0}}) {
        w.engine->setAxis("MobilerCranRH", c.axis);
        w.engine->setAxis("MobilerCraneRV", -c.axis);
        w.engine->setAxis("MobilerCraneLH", c.axis);
        w.engine->setAxis("MobilerCraneLV", -c.axis);
        w.frame();
        EXPECT_EQ(crane().StateBody, c.state) << c.axis;
        EXPECT_EQ(crane().StateLBow, -c.state) << c.axis;
        EXPECT_EQ(crane().StateExtexShrink, c.state) << c.axis;
        EXPECT_EQ(crane().DownUpStat, -c.state) << c.axis;
    }
}

TEST_F(FreakManagerTest, LeavesTheExcavatorToItsOwnAxes) {
    build();
    w.engine->setAxis("ExcvatorHor", 1);
    w.frame(2);
    // The untouched 9 shows that the router did not write even a 0 here.
    EXPECT_EQ(w.node("/Excavator")->get<ExcavatorStates>()->StateBody, 9);
}

TEST_F(FreakManagerTest, WithoutACraneNothingIsWritten) {
    // Only mobilerTowerCrane is null; the Crane field still points at the node, and the router
    // must not fall back on it.
    build("null");
    w.engine->setAxis("MobilerCranRH", 1);
    w.frame(2);
    EXPECT_EQ(crane().StateBody, 9);
}

} // namespace
} // namespace gw
