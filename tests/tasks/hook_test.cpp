// The grapple: demolition count, gripping and setting logs on slots, the one-shot completion,
// the mission-bar reports, and the cutter rig.
#include <gtest/gtest.h>

#include "platform/physics/physics_components.h"
#include "tasks/hook.h"
#include "tasks/task_world.h"

namespace gw {
namespace {

// Three slots for four logs, so one log is left over after completion. The first log carries a
// running tween on its local x, which would pull it out of the grapple unless gripping stops it.
// The jaws start open at 50 and -50 degrees.
const char* kGrapple = R"(
  {"name":"Excavator","components":[{"type":"ExcavatorControl","fields":{"grappleleft":"JawL","grappleright":"JawR"}}],
   "children":[{"name":"JawL","rotation":[0,0,50]},{"name":"JawR","rotation":[0,0,-50]},
     {"name":"Grapple","position":[0,5,0],"components":[{"type":"Hook","fields":{
        "excavator":"/Excavator","dropPos":"/DropMarker","PARTICLE":"/Dust","tree":"/Tree",
        "excavatormachine":"/Machine","cutter":"/Cutter","topleft":"/TL","topright":"/TR",
        "bottomleft":"/BL","bottomright":"/BR"}}]}]},
  {"name":"DropMarker","active":false},
  {"name":"Dust","active":false},
  {"name":"Tree","rotation":[0,40,0]},
  {"name":"Machine","components":[{"type":"Body","fields":{"gravity":false,"freeze":["px","py","pz","rx","ry","rz"]}}]},
  {"name":"Cutter"},{"name":"TL","rotation":[0,0,30]},{"name":"TR","rotation":[0,0,-30]},
  {"name":"BL","rotation":[10,0,0]},{"name":"BR","rotation":[-10,0,0]},
  {"name":"Place","tag":"position1","position":[10,0,0],"children":[
     {"name":"Slot","position":[0,0,1]},{"name":"Slot","position":[0,0,2]},{"name":"Slot","position":[0,0,3]}]},
  {"name":"Log","tag":"wood","position":[0,4,0],"components":[{"type":"TweenAnimation","fields":{"property":"localX","to":[5],"duration":50}}]},
  {"name":"Log","tag":"wood","position":[1,4,0]},
  {"name":"Log","tag":"wood","position":[2,4,0]},
  {"name":"Log","tag":"wood","position":[3,4,0]})";

// The level is a parameter because one effect depends on it. The logs are looked up by number at
// the start, before gripping moves them in the tree.
struct Grapple : test::TaskWorld {
    explicit Grapple(int level = 5) {
        levels(level);
        taskScene(kGrapple);
        EXPECT_TRUE(start("", 2));
        for (int i = 0; i < 4; ++i) logs.push_back(node("/Log#" + std::to_string(i)));
    }
    Hook& hook() const { return script<Hook>("/Excavator/Grapple"); }
    test::ExcavatorStandIn& excavator() const { return script<test::ExcavatorStandIn>("/Excavator"); }
    // Created at run time and handed straight to the hook, so a test can feed any tag without
    // placing it in the scene.
    Node* piece(const std::string& tag) const {
        Node* n = engine->createNode("Piece");
        n->setTag(tag);
        return n;
    }
    // Grips the next free log and sets it on the place: one stay with the log, one with the place.
    void carryLog(int i) {
        // The frame between the two stays lets the grip take effect before the place is touched.
        // The placement itself is not waited for, so callers run further frames if they need the
        // log settled.
        hook().onTriggerStay(*logs[static_cast<size_t>(i)]);
        frame();
        hook().onTriggerStay(*node("/Place"));
    }
    // Clears the manager's flag, so that a further completion would show up as a new one.
    void resetCompletion() const { GameManager::instance->levelselectioncheck = false; }
    std::vector<Node*> logs;   // the four logs; paths change as they are re-parented
};

TEST(HookTask, TheThirtyFifthDemolitionPieceCompletesTheLevel) {
    Grapple w;
    // All 34 entries come within one frame, so the count depends on entries and not on time.
    for (int i = 1; i <= 34; ++i) w.hook().onTriggerEnter(*w.piece("destroy1"));
    EXPECT_TRUE(w.node("/Dust")->activeSelf());
    EXPECT_EQ(w.node("/Piece"), nullptr);   // every piece destroyed
    EXPECT_TRUE(w.logHas("34"));
    w.seconds(1);
    EXPECT_FALSE(w.completed());

    w.hook().onTriggerEnter(*w.piece("destroy1"));
    EXPECT_EQ(w.hook().count, 35);
    EXPECT_TRUE(w.logHas("35"));
    // Five frames are 0.083 s and seven are 0.117 s, so the two checks bracket a delay of 0.1 s
    // between the last piece and the completion.
    w.frame(5);
    EXPECT_FALSE(w.completed());
    w.frame(2);
    EXPECT_TRUE(w.completed());
}

TEST(HookTask, EveryEntryShowsOneStep) {
    Grapple w;
    for (const char* tag : {"destroy1", "wood", "Untagged", "PickAble"}) w.hook().onTriggerEnter(*w.piece(tag));
    // The report is a step of 1 for each entry, not a running total, and does not depend on the
    // tag. The count rises for the demolition piece alone.
    EXPECT_EQ(w.mission().values, std::vector<float>(4, 1.f));
    EXPECT_EQ(w.hook().count, 1);
}

TEST(HookTask, GripsALogAndSetsItOnTheNextSlot) {
    Grapple w;
    Node* log = w.node("/Log");
    w.hook().onTriggerStay(*log);
    // -1 on gripping and 1 on release, further down: the hook tells the excavator which way to go
    // through this field.
    EXPECT_EQ(w.excavator().StateHand, -1);
    EXPECT_EQ(log->parent(), w.node("/Excavator/Grapple"));
    EXPECT_EQ(log->tag(), "Untagged");
    EXPECT_TRUE(w.hook().isPick);
    EXPECT_EQ(w.hook().placingObject.get(), log);
    EXPECT_TRUE(w.node("/DropMarker")->activeSelf());
    w.frame();
    // The log is at its grip offset after a single frame, while its rotation and the jaws are
    // given a second to settle.
    EXPECT_NEAR(glm::distance(log->localPosition(), Vec3(0, -0.91f, -0.41f)), 0, 1e-4);
    w.seconds(1);
    test::expectEuler(*log, {-82.12501f, -142.407f, -29.232f});
    EXPECT_NEAR(glm::distance(log->localPosition(), Vec3(0, -0.91f, -0.41f)), 0, 1e-4);   // authored tween killed
    test::expectEuler(*w.node("/Excavator/JawL"), {0, 0, -5});
    test::expectEuler(*w.node("/Excavator/JawR"), {0, 0, 5});

    // A second log is not gripped while one hangs.
    w.hook().onTriggerStay(*w.node("/Log#1"));
    EXPECT_EQ(w.node("/Log#1")->tag(), "wood");

    w.hook().onTriggerStay(*w.node("/Place"));
    EXPECT_EQ(w.excavator().StateHand, 1);
    // A log that is set down goes to the top of the tree, not under the slot as with the crane
    // hook.
    EXPECT_EQ(log->parent(), nullptr);
    EXPECT_FALSE(w.hook().isPick);
    EXPECT_EQ(w.hook().count, 1);
    w.seconds(1);
    // The place at x = 10 plus the first slot's offset of 1 along z.
    EXPECT_NEAR(glm::distance(log->position(), Vec3(10, 0, 1)), 0, 1e-3);
    test::expectEuler(*log, {90, 0, 0});
    test::expectEuler(*w.node("/Excavator/JawL"), {0, 0, 50});
    test::expectEuler(*w.node("/Excavator/JawR"), {0, 0, -50});
    EXPECT_EQ(w.mission().values, std::vector<float>(3, 1.f));   // one step per stay, whatever it was
}

TEST(HookTask, APlaceTouchedWithNothingCarriedSetsNothingDown) {
    Grapple w;
    w.hook().onTriggerStay(*w.node("/Place"));
    EXPECT_EQ(w.hook().count, 0);
    // StateHand also stays at 0, so the excavator is not told to open an empty grapple.
    EXPECT_EQ(w.excavator().StateHand, 0);
}

TEST(HookTask, TheThirdLogCompletesOnce) {
    Grapple w;
    w.carryLog(0);
    w.carryLog(1);
    w.seconds(1);
    EXPECT_FALSE(w.completed());
    w.carryLog(2);
    EXPECT_TRUE(w.hook().called);
    // Three frames here, one inside carryLog and three after the exit make seven, or 0.117 s since
    // the third log. Had the fourth log or the exit restarted the 0.1 s wait, only three frames,
    // 0.05 s, would have passed at the check.
    w.frame(3);
    // Leaving the place with four logs down would start the completion again: it does not push it back.
    w.carryLog(3);
    w.hook().onTriggerExit(*w.node("/Place"));
    EXPECT_EQ(w.mission().values.back(), 4.f);
    w.frame(3);
    EXPECT_TRUE(w.completed());   // 0.1 s after the third log

    w.resetCompletion();
    // Four logs are down and the flag is cleared, so only called can hold the completion back.
    w.hook().onTriggerExit(*w.node("/Place"));
    w.seconds(1);
    EXPECT_FALSE(w.completed());   // no second completion call
}

TEST(HookTask, LeavingThePlaceReportsTheCountUnlessTheExcavatorHolds) {
    Grapple w;
    w.carryLog(0);
    // Gripping and placing have already reported their own steps. They are dropped so that only
    // reports from leaving remain.
    w.mission().values.clear();
    w.excavator().picked = true;
    w.hook().onTriggerExit(*w.node("/Place"));
    EXPECT_TRUE(w.mission().values.empty());
    w.excavator().picked = false;
    w.hook().onTriggerExit(*w.node("/Place"));
    // The same exit now reports the number of logs set down, which is 1 here.
    EXPECT_EQ(w.mission().values, std::vector<float>{1.f});
}

TEST(HookTask, LevelSevenHidesTheEffectWhenAnythingLeaves) {
    // Level 5 is the counter-case: the same entry and exit leave the effect showing there.
    for (int level : {7, 5}) {
        Grapple w(level);
        w.hook().onTriggerEnter(*w.piece("destroy1"));
        w.hook().onTriggerExit(*w.piece("Untagged"));
        EXPECT_EQ(w.node("/Dust")->activeSelf(), level != 7) << level;
    }
}

TEST(HookTask, APlaceWithTooFewSlotsSkipsThePlacementWithOneWarning) {
    Grapple w;
    // Leaves two slots, so the third log finds none.
    w.engine->destroy(w.node("/Place/Slot#2"));
    w.carryLog(0);
    w.carryLog(1);
    int before = w.warnings();
    w.carryLog(2);
    EXPECT_EQ(w.warnings(), before + 1);
    // The log still counts without a slot, and the completion still follows within 0.2 s, so a
    // short scene cannot block the level.
    EXPECT_EQ(w.hook().count, 3);
    EXPECT_EQ(w.logs[2]->parent(), nullptr);   // let go where it was
    w.seconds(0.2);
    EXPECT_TRUE(w.completed());
}

TEST(HookTask, LoadFrontFoldsTheCutterRig) {
    Grapple w;
    w.hook().LoadFront();
    // 1.9 s is just short of the end of the fold and 2.05 s just past it. The body must stay
    // frozen until then, and be released once the corners and the cutter are in place.
    w.seconds(1.9);
    EXPECT_FALSE(w.node("/Machine")->get<Body>()->freeze.empty());
    w.seconds(0.15);
    for (const char* corner : {"/TL", "/TR", "/BL", "/BR"}) test::expectEuler(*w.node(corner), {0, 0, 0});
    test::expectEuler(*w.node("/Cutter"), {-90, 0, 90});
    EXPECT_TRUE(w.node("/Machine")->get<Body>()->freeze.empty());
    // The tree is checked one frame after the rest, by which time its 40 degree turn must be gone.
    w.frame();
    test::expectEuler(*w.node("/Tree"), {0, 0, 0});
}

} // namespace
} // namespace gw
