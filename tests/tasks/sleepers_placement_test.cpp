// Sleeper laying: the truck held at each place while a batch is laid sleeper after sleeper, the
// release 3 s later, the level markers, and the batch counter shared by every truck.
#include <gtest/gtest.h>

#include "frontend/main_menu_ui_manager.h"
#include "platform/core/components.h"
#include "platform/physics/physics_components.h"
#include "tasks/sleepers_placement.h"
#include "tasks/task_world.h"

namespace gw {
namespace {

// A laying place with `slots` slot children, two metres apart along z.
std::string place(const std::string& name, float x, int slots) {
    std::string s = R"({"name":")" + name + R"(","tag":"position1","position":[)" + std::to_string(x) +
                    R"(,0,0],"components":[{"type":"MeshRenderer"}],"children":[)";
    for (int i = 0; i < slots; ++i) s += std::string(i ? "," : "") + R"({"name":"Slot","position":[0,0,)" + std::to_string(2 * i) + "]}";
    return s + "]}";
}

std::string truck(const std::string& name, bool active) {
    return R"({"name":")" + name + R"(","active":)" + (active ? "true" : "false") + R"(,"components":[
       {"type":"Body","fields":{"gravity":false}},{"type":"Vehicle","fields":{"playerControl":true}},
       {"type":"Sleepers_Placement","fields":{"controls":"/Controls","arrayLength":3,"rotX":0,"rotY":90,"rotZ":0,
          "sleepers1":["Bed/S#0","Bed/S#1","Bed/S#2"],"sleepers2":["Bed/S#3","Bed/S#4","Bed/S#5"],
          "sleepers3":["Bed/S#6","Bed/S#7","Bed/S#8"]}}],
     "children":[{"name":"Bed","children":[{"name":"S"},{"name":"S"},{"name":"S"},{"name":"S"},{"name":"S"},
       {"name":"S"},{"name":"S"},{"name":"S"},{"name":"S"}]}]})";
}

struct Track : test::TaskWorld {
    explicit Track(int mode = 1, int level = 7, int levelTwo = 1, int slots = 9) {
        levels(level, levelTwo);
        taskScene(truck("Truck", true) + "," + truck("Spare", false) + R"(,{"name":"Controls"},)" + place("A", 10, slots) +
                  "," + place("B", 20, 9) + "," + place("C", 30, 9));
        EXPECT_TRUE(start("", mode));
        Node* bed = node("/Truck/Bed");
        for (int i = 0; i < 9; ++i) sleepers.push_back(bed->child(i));
    }
    Sleepers_Placement& truckScript() const { return script<Sleepers_Placement>("/Truck"); }
    void arrive(const char* at) { truckScript().onTriggerEnter(*node(at)); }
    bool held() const {
        return node("/Truck")->get<Body>()->freeze.size() == 6 && !node("/Truck")->get<Vehicle>()->playerControl &&
               !node("/Controls")->activeSelf();
    }
    bool released() const {
        return node("/Truck")->get<Body>()->freeze.empty() && node("/Truck")->get<Vehicle>()->playerControl &&
               node("/Controls")->activeSelf();
    }
    bool onSlot(int sleeper, const char* at, int slot) const {
        Node* s = sleepers[static_cast<size_t>(sleeper)];
        return s->parent() == node(at) && glm::distance(s->localPosition(), node(at)->child(slot)->localPosition()) < 1e-4f;
    }
    std::vector<Node*> sleepers;   // paths change once they are laid
};

TEST(SleepersPlacementTask, TheFirstBatchIsLaidSleeperAfterSleeper) {
    Track w;
    w.arrive("/A");
    EXPECT_TRUE(w.held());
    EXPECT_EQ(w.node("/A")->tag(), "Untagged");
    EXPECT_FALSE(w.node("/A")->get<MeshRenderer>()->enabled());
    EXPECT_EQ(Sleepers_Placement::count, 1);
    for (const char* line : {"i0", "i1", "i2"}) EXPECT_TRUE(w.logHas(line)) << line;
    EXPECT_FALSE(w.logHas("i3"));

    w.seconds(1);
    EXPECT_TRUE(w.onSlot(0, "/A", 0));
    test::expectEuler(*w.sleepers[0], {0, 90, 0});
    EXPECT_FALSE(w.onSlot(1, "/A", 1));   // started 0.25 s later
    w.seconds(0.25);
    EXPECT_TRUE(w.onSlot(1, "/A", 1));
    EXPECT_FALSE(w.onSlot(2, "/A", 2));
    w.seconds(0.25);
    EXPECT_TRUE(w.onSlot(2, "/A", 2));   // a batch of 3 is down after 0.25 * 2 + 1 s
    EXPECT_TRUE(w.onSlot(0, "/A", 0));
    EXPECT_EQ(w.sleepers[3]->parent(), w.node("/Truck/Bed"));   // the second batch stays on the truck
}

TEST(SleepersPlacementTask, ThreeBatchesReleaseTwiceThenComplete) {
    Track w;
    w.arrive("/A");
    w.seconds(2.95);
    EXPECT_TRUE(w.held());
    w.seconds(0.1);
    EXPECT_TRUE(w.released());
    EXPECT_EQ(w.mission().values, std::vector<float>{1.34f});

    size_t linesBefore = w.engine->log().lines().size();
    w.arrive("/B");
    EXPECT_TRUE(w.held());
    w.seconds(3.05);
    EXPECT_TRUE(w.released());
    EXPECT_TRUE(w.onSlot(4, "/B", 1));
    w.arrive("/C");
    w.seconds(2.95);
    EXPECT_FALSE(w.completed());
    w.seconds(0.1);
    EXPECT_TRUE(w.completed());   // 3 s after the third arrival
    EXPECT_TRUE(w.held());       // and the truck stays held
    EXPECT_TRUE(w.onSlot(8, "/C", 2));
    ASSERT_EQ(w.mission().values.size(), 3u);
    EXPECT_NEAR(w.mission().values[1], 2.68f, 1e-5);
    EXPECT_NEAR(w.mission().values[2], 4.02f, 1e-5);
    // Only the first batch logs its indices.
    for (size_t i = linesBefore; i < w.engine->log().lines().size(); ++i) EXPECT_NE(w.engine->log().lines()[i][0], 'i');
}

TEST(SleepersPlacementTask, OnlyLayingPlacesHoldTheTruck) {
    Track w;
    Node* rock = w.engine->createNode("Rock");
    rock->setTag("Stone");
    w.truckScript().onTriggerEnter(*rock);
    EXPECT_TRUE(w.released());
    EXPECT_EQ(Sleepers_Placement::count, 0);
}

// The marker child hidden follows the level number of the mode being played.
TEST(SleepersPlacementTask, LevelMarkersOfThePlace) {
    struct Case { int mode, level, levelTwo, hidden; };
    for (Case c : {Case{1, 7, 9, 8}, Case{1, 9, 7, 2}, Case{2, 9, 7, 8}, Case{2, 7, 9, 2}, Case{1, 3, 7, -1}}) {
        Track w(c.mode, c.level, c.levelTwo);
        w.arrive("/A");
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(w.node("/A")->child(i)->activeSelf(), i != c.hidden) << c.mode << " " << c.level << " child " << i;
    }
}

TEST(SleepersPlacementTask, APlaceWithTooFewSlotsSkipsThoseSleepersWithOneWarningEach) {
    Track w(1, 3, 1, 2);
    w.arrive("/A");
    EXPECT_EQ(w.warnings(), 1) << w.logText();
    w.seconds(1.3);
    EXPECT_TRUE(w.onSlot(0, "/A", 0));
    EXPECT_TRUE(w.onSlot(1, "/A", 1));
    EXPECT_EQ(w.sleepers[2]->parent(), w.node("/Truck/Bed"));
    EXPECT_EQ(Sleepers_Placement::count, 1);
}

TEST(SleepersPlacementTask, TheCounterIsSharedAndResetByEveryTruckAndEveryProgramStart) {
    Track w;
    w.arrive("/A");
    EXPECT_EQ(Sleepers_Placement::count, 1);
    // A second truck, before its first frame, lays the batch the shared count names.
    w.node("/Spare")->setActive(true);
    w.script<Sleepers_Placement>("/Spare").onTriggerEnter(*w.node("/B"));
    EXPECT_EQ(Sleepers_Placement::count, 2);
    EXPECT_EQ(w.node("/Spare/Bed")->childCount(), 6);   // its second batch went
    w.frame();
    EXPECT_EQ(Sleepers_Placement::count, 0);   // reset by the second truck's first frame

    Sleepers_Placement::count = 3;
    ASSERT_TRUE(w.start("", 1));
    EXPECT_EQ(Sleepers_Placement::count, 0);
}

} // namespace
} // namespace gw
