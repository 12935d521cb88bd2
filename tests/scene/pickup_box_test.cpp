// Box pick-up: tapped boxes fly into the destination, the hint moves on, and the level's last
// box hands over to driving (level 7) or completes the level (levels 9 and 11).
#include <gtest/gtest.h>

#include "flow/game_manager.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_system.h"
#include "scene/pickup_box.h"
#include "scene_test_support.h"

namespace gw {
namespace {

// Builds a scene as JSON in which boxes, hint nodes and the driving objects refer to each other by
// path, starts it at a stored level, and drives it with simulated taps and measured stretches of
// game time. The tests differ mainly in timing: level 3 only attaches the box, level 7 moves the
// hint on 1 s after a tap, and level 9 moves it at once and completes when a slide ends. Progress
// is counted in the static Pickup_Box::num, which the boxes share and which outlives a scene.
std::string boxScene(int boxes) {
    std::string gestures, nodes;
    for (int k = 0; k < boxes; ++k) {
        std::string n = std::to_string(k);
        gestures += std::string(k ? "," : "") + "\"/G" + n + "\"";
        nodes += R"({"name":"G)" + n + R"(","active":false},)";
    }
    for (int k = 0; k < boxes; ++k)
        nodes += R"({"name":"Box","position":[)" + std::to_string(3 * k) + R"(,1,0],"rotation":[0,30,0],"components":[
          {"type":"Body","fields":{"gravity":false}},{"type":"BoxVolume"},
          {"type":"Pickup_Box","fields":{"theDest":"/Mixer","controls":"/Controls","cam":"/Cam","camRig":"/Rig",
            "myCanvas":"/Canvas","gestures":[)" + gestures + "]}}]},";
    return "[" + nodes + R"(
      {"name":"Briefing","components":[{"type":"MissionUI"}]},
      {"name":"Manager","components":[{"type":"GameManager","fields":{"explosions":"/Boom"}}]},
      {"name":"Boom","active":false},
      {"name":"Mixer","position":[0,2,10]},
      {"name":"Controls","active":false},{"name":"Cam"},{"name":"Rig","active":false},{"name":"Canvas","active":false}])";
}

// Stores the level before start(), then collects the boxes. A scene that fails to start is
// reported by EXPECT_TRUE, but the constructor still goes on to look the boxes up.
struct BoxWorld : test::TestWorld {
    BoxWorld(int level, int boxes) : test::TestWorld(scene_test::registerStandIns) {
        scene_test::storeInt(*this, "level", level);
        scene("GamePlay", boxScene(boxes));
        EXPECT_TRUE(start());
        // The references are taken before the first tap, because a tapped box moves under /Mixer
        // and a path such as "/Box#1" would no longer lead to the same box.
        for (int k = 0; k < boxes; ++k) box.push_back(NodeRef(node("/Box#" + std::to_string(k))));
    }
    void tap(int k) { engine->system<PhysicsSystem>().tap(*box[static_cast<size_t>(k)]); }
    bool shown(const std::string& p) { return node(p)->activeInTree(); }
    // All four conditions are needed to tell a handover from a plain level completion: level 9
    // also shows the canvas, but leaves the controls hidden and the first camera on.
    bool driveHandedOver() { return shown("/Controls") && !shown("/Cam") && shown("/Rig") && shown("/Canvas"); }
    std::vector<NodeRef> box;
};

TEST(PickupBox, TappedBoxIsTakenUnderTheDestinationAndCannotBeTappedAgain) {
    BoxWorld w(3, 1);
    Vec3 before = w.box[0]->position();
    w.tap(0);
    EXPECT_TRUE(w.logHas("CLICKED"));
    EXPECT_EQ(w.box[0]->parent(), w.node("/Mixer"));
    EXPECT_FALSE(w.box[0]->get<BoxVolume>()->enabled());
    EXPECT_TRUE(w.box[0]->get<Body>()->kinematic);
    w.tap(0);
    EXPECT_EQ(scene_test::logCount(w, "CLICKED"), 1);
    // Level 3 has no flight: the box only stays where it was.
    w.seconds(2.5);
    // The position is compared in world space: under the mixer at (0,2,10), a box left at (0,1,0)
    // has a different local position but has not moved.
    EXPECT_NEAR(glm::distance(w.box[0]->position(), before), 0, 1e-4);
}

TEST(PickupBox, LevelSevenFourthBoxHandsOverToDriving) {
    BoxWorld w(7, 4);
    EXPECT_TRUE(w.shown("/G0"));
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        w.tap(k);
        // The hint moves on 1 s after the tap, when the box has reached the mixer.
        w.seconds(0.9);
        EXPECT_TRUE(w.shown("/G" + std::to_string(k)));
        w.seconds(0.2);
        EXPECT_FALSE(w.shown("/G" + std::to_string(k)));
        if (k < 3) {
            EXPECT_TRUE(w.shown("/G" + std::to_string(k + 1)));
        }
        // By 1.1 s the box has lost the 30 degree turn the scene gave it, relative to the mixer.
        EXPECT_EQ(w.box[static_cast<size_t>(k)]->localEulerAngles(), Vec3(0.f));
        EXPECT_FALSE(w.driveHandedOver());
        w.seconds(1);
        // At 2.1 s after the tap the box has sunk to 1 below the mixer's origin and shrunk to
        // nothing. For the fourth box this is also when driving has been handed over, while at 1.1
        // s it had not.
        EXPECT_NEAR(w.box[static_cast<size_t>(k)]->localPosition().y, -1, 1e-5);
        EXPECT_NEAR(w.box[static_cast<size_t>(k)]->localScale().x, 0, 1e-5);
    }
    EXPECT_EQ(Pickup_Box::num, 4);
    EXPECT_TRUE(w.driveHandedOver());
    EXPECT_EQ(scene_test::logCount(w, "MissionUI.openCustomBriefing Drive Mixture to Destination"), 1);
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(w.shown("/G" + std::to_string(k)));
}

TEST(PickupBox, LevelNineThirdBoxCompletesTheLevel) {
    BoxWorld w(9, 3);
    auto* gm = w.node("/Manager")->get<GameManager>();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        w.tap(k);
        EXPECT_FALSE(w.shown("/G" + std::to_string(k)));   // the hint moves on at once
        w.seconds(1);
        // Only the third box, k == 2, completes the level, and it does so when its 1 s slide ends,
        // not at the tap.
        EXPECT_EQ(w.shown("/Canvas"), k == 2);
        EXPECT_EQ(gm->levelselectioncheck, k == 2);
        w.seconds(1);
        Node* b = w.box[static_cast<size_t>(k)].get();
        // In level 9 the box ends exactly at the destination with its full size, unlike level 7,
        // where it sinks and shrinks.
        EXPECT_NEAR(glm::length(b->localPosition()), 0, 1e-5);
        EXPECT_EQ(b->localScale(), Vec3(1.f));
        EXPECT_EQ(b->localEulerAngles(), Vec3(0.f));
    }
    EXPECT_FALSE(w.driveHandedOver());
}

TEST(PickupBox, LevelNineBoxesTappedWithinASecondCompleteAtEachSlideEnd) {
    BoxWorld w(9, 3);
    for (int k = 0; k < 3; ++k) {
        w.tap(k);
        w.seconds(0.2);
    }
    EXPECT_EQ(Pickup_Box::num, 3);
    // Each slide end, 1 s after its tap, finds num at 3 and runs the completion again.
    const double firstTap = w.engine->time() - 0.6;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Both nodes are hidden again in each round, so that seeing them shown proves a new
        // completion and not the previous one.
        w.node("/Canvas")->setActive(false);
        w.node("/Boom")->setActive(false);
        ASSERT_TRUE(scene_test::runUntil(w, 0.5, [&] { return w.shown("/Canvas"); }));
        // Completions are due 1.0, 1.2 and 1.4 s after the first tap. The first is thus 0.4 s away
        // when the loop begins, within the 0.5 s limit above.
        EXPECT_NEAR(w.engine->time() - firstTap, 1 + 0.2 * k, 0.02);
        EXPECT_TRUE(w.shown("/Boom"));
    }
}

TEST(PickupBox, EveryBoxResetsTheSharedCounterOnItsFirstFrame) {
    BoxWorld w(9, 2);
    w.tap(0);
    EXPECT_EQ(Pickup_Box::num, 1);
    ASSERT_TRUE(w.start());   // a new program and scene
    // A static survives the restart within one process, so the 1 left by the tap could only become
    // 0 through the new boxes' first frame.
    EXPECT_EQ(Pickup_Box::num, 0);
}

} // namespace
} // namespace gw
