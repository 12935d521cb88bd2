// Object placing: objects set one after another, and the group change of levels 10, 12 and 13.
#include <gtest/gtest.h>

#include "tasks/hook.h"
#include "tasks/placing_objects.h"
#include "tasks/task_world.h"

namespace gw {
namespace {

// %PLACING% is the authored start group, %POSITIONS% the target list.
const char* kPlacing = R"(
  {"name":"Placer","components":[{"type":"PlacingObjects","fields":{
     "placingParents":["/G0","/G1","/G2","/G3"],"placingObjects":["/Holder/A","/Holder/B","/Holder/C"],
     "placingObjectsPositions":%POSITIONS%,"placer":"/PlacerMarker","placing":%PLACING%,
     "crane":"/Crane","cranePosition":"/Stand","cranParent":"/Site"}}]},
  {"name":"Holder","position":[0,0,-5],"children":[{"name":"A"},{"name":"B","position":[1,0,0]},{"name":"C","position":[2,0,0]}]},
  {"name":"P","position":[10,0,0],"rotation":[0,90,0]},{"name":"P","position":[10,0,2]},{"name":"P","position":[10,0,4]},
  {"name":"G0"},{"name":"G1","active":false},{"name":"G2","active":false},{"name":"G3","active":false},
  {"name":"PlacerMarker","active":false},
  {"name":"Grapple","components":[{"type":"Hook","fields":{"isPick":true}}]},
  {"name":"Crane"},{"name":"Stand","position":[50,0,0],"rotation":[0,180,0]},{"name":"Site","position":[40,0,0]})";

const char* kAllPositions = R"(["/P#0","/P#1","/P#2"])";

struct Placing : test::TaskWorld {
    Placing(int level, int placing, const char* positions = kAllPositions) {
        levels(level);
        std::string s = kPlacing;
        s.replace(s.find("%POSITIONS%"), 11, positions);
        s.replace(s.find("%PLACING%"), 9, std::to_string(placing));
        taskScene(s);
        EXPECT_TRUE(start("", 1));
        for (const char* n : {"/Holder/A", "/Holder/B", "/Holder/C"}) objects.push_back(node(n));
    }
    PlacingObjects& placer() const { return script<PlacingObjects>("/Placer"); }
    bool at(int object, Vec3 p) const { return glm::distance(objects[static_cast<size_t>(object)]->position(), p) < 1e-3f; }
    bool groupActive(int g) const { return node("/G" + std::to_string(g))->activeSelf(); }
    std::vector<Node*> objects;   // paths change once they are detached
};

TEST(PlacingObjectsTask, ObjectsAreSetOneAfterAnother) {
    Placing w(5, 0);
    w.placer().PlacingNow();
    EXPECT_EQ(w.objects[0]->parent(), nullptr);
    w.seconds(1);
    EXPECT_TRUE(w.at(0, {10, 0, 0}));
    test::expectEuler(*w.objects[0], {0, 90, 0});
    EXPECT_TRUE(w.at(1, {1, 0, -5}));   // not started before the first arrived
    w.seconds(1.9);
    EXPECT_TRUE(w.at(1, {10, 0, 2}));
    EXPECT_FALSE(w.at(2, {10, 0, 4}));
    w.seconds(0.1);
    EXPECT_TRUE(w.at(2, {10, 0, 4}));   // the third arrives 3 s after the call
    EXPECT_EQ(w.placer().count, 3);
    // Other levels have no groups.
    w.seconds(3);
    EXPECT_FALSE(w.logText().find("placing count") != std::string::npos);
    EXPECT_TRUE(w.groupActive(0));
}

TEST(PlacingObjectsTask, GroupLevelsShowTheNextGroupAfterAPause) {
    for (int level : {10, 12, 13}) {
        Placing w(level, 0);
        w.placer().PlacingNow();
        w.seconds(3.05);
        EXPECT_TRUE(w.logHas("Calling and placing count is 0")) << level;
        EXPECT_TRUE(w.logHas("Placing count: 1")) << level;
        EXPECT_EQ(w.placer().placing, 1) << level;
        EXPECT_TRUE(w.node("/PlacerMarker")->activeSelf()) << level;
        EXPECT_FALSE(w.script<Hook>("/Grapple").isPick) << level;
        w.seconds(2.4);
        EXPECT_TRUE(w.groupActive(0)) << level;
        w.seconds(0.1);
        EXPECT_FALSE(w.groupActive(0)) << level;
        EXPECT_TRUE(w.groupActive(1)) << level;
        EXPECT_FALSE(w.groupActive(2)) << level;
        EXPECT_EQ(w.node("/Crane")->parent(), nullptr) << level;   // only the change to group 3 moves it
    }
}

TEST(PlacingObjectsTask, TheLastGroupOnlyLogs) {
    Placing w(13, 3);
    w.placer().PlacingNow();
    w.seconds(6);
    EXPECT_TRUE(w.logHas("Calling and placing count is 3"));
    EXPECT_EQ(w.logText().find("Placing count: "), std::string::npos);
    EXPECT_EQ(w.placer().placing, 3);
    EXPECT_TRUE(w.script<Hook>("/Grapple").isPick);
}

TEST(PlacingObjectsTask, LevelTwelveMovesTheCraneBeforeGroupThree) {
    for (int level : {12, 10}) {
        Placing w(level, 2);
        w.placer().PlacingNow();
        w.seconds(5.6);
        Node* crane = w.node("/Site/Crane");
        if (level == 12) {
            ASSERT_NE(crane, nullptr);
            EXPECT_NEAR(glm::distance(crane->position(), Vec3(50, 0, 0)), 0, 1e-3);
            test::expectEuler(*crane, {0, 180, 0});
        } else {
            EXPECT_EQ(crane, nullptr);
        }
        EXPECT_TRUE(w.groupActive(3)) << level;
    }
}

TEST(PlacingObjectsTask, OnceAllAreSetACallDoesNothing) {
    Placing w(5, 0);
    w.placer().PlacingNow();
    w.seconds(3.05);
    int before = w.warnings();
    w.placer().PlacingNow();
    w.seconds(1);
    EXPECT_EQ(w.placer().count, 3);
    EXPECT_EQ(w.warnings(), before + 1);
    EXPECT_TRUE(w.at(2, {10, 0, 4}));
}

TEST(PlacingObjectsTask, AMissingTargetPoseSkipsThatObjectWithOneWarning) {
    Placing w(10, 0, R"(["/P#0","/P#1"])");
    w.placer().PlacingNow();
    w.seconds(2.05);
    EXPECT_EQ(w.warnings(), 1);
    EXPECT_EQ(w.placer().count, 3);
    EXPECT_TRUE(w.at(1, {10, 0, 2}));
    EXPECT_TRUE(w.at(2, {2, 0, -5}));   // left where it was
    EXPECT_TRUE(w.logHas("Placing count: 1"));   // the level goes on
}

} // namespace
} // namespace gw
