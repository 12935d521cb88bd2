// Road roller: flattened pieces shrink after a delay, count once, report every fifth, and the
// twentieth completes the level once.
#include <gtest/gtest.h>

#include "contact_machine_support.h"
#include "machines/roller.h"

namespace gw {
namespace {

using contact_machines_test::MachineWorld;
using contact_machines_test::withStage;

// The pieces share one name and stand 3 apart, at x 20, 23, 26 and so on, clear of the roller.
// Each brings its own leading comma, so the list stays valid with no pieces at all.
std::string rollerScene(int pieces) {
    std::string nodes = R"(
  {"name":"RoadRoller","position":[0,1,0],"components":[
     {"type":"Body","fields":{"mass":2000}},
     {"type":"BoxVolume","fields":{"size":[2,1.2,3]}},
     {"type":"Vehicle","fields":{"playerControl":true}},
     {"type":"Roller","fields":{"roller":".","silencerParticles":"Smoke"}}],
   "children":[{"name":"Smoke","active":false}]})";
    for (int i = 0; i < pieces; ++i)
        nodes += R"(,{"name":"Piece","tag":"PickAble","position":[)" + std::to_string(20 + 3 * i) +
                 R"(,0.1,-20],"components":[{"type":"BoxVolume","fields":{"size":[0.5,0.2,0.5],"trigger":true}}]})";
    return withStage(nodes);
}

class RollerTest : public ::testing::Test {
protected:
    void build(int pieces) {
        w.scene("Road", rollerScene(pieces));
        ASSERT_TRUE(w.start());
        w.frame(30);
        // Equal names are told apart by "#" and an index from 0. The references are kept because
        // the pieces are moved about later.
        for (int i = 0; i < pieces; ++i) piece.push_back(NodeRef(w.node("/Piece#" + std::to_string(i))));
    }
    Roller& roller() { return *w.node("/RoadRoller")->get<Roller>(); }
    // Puts the piece under the roller long enough for a contact, then parks it far off at a place
    // of its own, so that a second call makes a new contact.
    void rollOver(int i) {
        piece[i]->setPosition(w.node("/RoadRoller")->position() + Vec3(0, -0.5f, 0));
        w.frame(3);
        piece[i]->setPosition(Vec3(-40, 0.1f, 3.f * i));
        w.frame(3);
    }

    MachineWorld w;
    std::vector<NodeRef> piece;
};

TEST_F(RollerTest, APieceShrinksAwayAfterADelayAndCountsOnce) {
    build(1);
    rollOver(0);
    EXPECT_EQ(roller().count, 1);
    EXPECT_EQ(piece[0]->tag(), "Untagged");
    // The reported values fit the count divided by five without remainder: 1 gives 0, 19 gives 3,
    // 20 gives 4 and 25 gives 5.
    EXPECT_EQ(w.progress(), std::vector<float>{0});
    // The piece is still at full size here, and 3.3 s later it is gone, although it was touched
    // again in between.
    w.seconds(1.2);
    EXPECT_FLOAT_EQ(piece[0]->localScale().x, 1);
    rollOver(0);
    EXPECT_EQ(roller().count, 1);
    EXPECT_EQ(w.progress().size(), 1u);
    w.seconds(3.3);
    EXPECT_FLOAT_EQ(piece[0]->localScale().y, 0);
}

TEST_F(RollerTest, TwentiethPieceCompletesOnceAndLaterPiecesStillReport) {
    build(7);
    // Starting at 18 lets two pieces reach the twentieth instead of rolling over them all.
    roller().count = 18;
    rollOver(0);
    EXPECT_FALSE(roller().called);
    rollOver(1);
    EXPECT_TRUE(roller().called);
    EXPECT_TRUE(w.levelCompleted());
    EXPECT_EQ(w.progress(), (std::vector<float>{3, 4}));
    GameManager::instance->levelselectioncheck = false;   // shows any second completion call
    for (int i = 2; i < 7; ++i) rollOver(i);
    EXPECT_EQ(roller().count, 25);
    EXPECT_EQ(w.progress().back(), 5);
    EXPECT_FALSE(w.levelCompleted());
}

TEST_F(RollerTest, ExhaustFollowsTheThrottle) {
    build(0);
    // Reverse throttle must raise smoke as well, so the axis is set negative.
    w.engine->setAxis("Throttle", -1);
    w.frame(4);
    EXPECT_TRUE(w.node("/RoadRoller/Smoke")->activeSelf());
    w.engine->setAxis("Throttle", 0);
    w.frame(4);
    EXPECT_FALSE(w.node("/RoadRoller/Smoke")->activeSelf());
}

} // namespace
} // namespace gw
