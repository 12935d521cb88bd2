// The dump truck: arrival at its marker, the tipping sequence, and the level-1 hand-offs.
#include <gtest/gtest.h>

#include "platform/camera/camera_rig.h"
#include "platform/physics/physics_components.h"
#include "tasks/loader.h"
#include "tasks/task_world.h"

namespace gw {
namespace {

// The truck overlaps its marker, so the contact begins at the first physics step (second frame).
const char* kTruck = R"(
  {"name":"Truck","components":[
     {"type":"Body","fields":{"gravity":false}},{"type":"BoxVolume","fields":{"trigger":true,"size":[2,2,4]}},
     {"type":"Vehicle","fields":{"playerControl":true}},
     {"type":"Loader","fields":{"trailer":"Bed","trailerDoor":"Bed/Door","level1Pillars":"/Pillars",
        "mobileCrane":"/Crane","activatedObjects":"/Objects","mobileCraneControls":"/CraneControls",
        "towerCraneControls":"/TowerControls","forkLifter":"/Lifter","excvator":"/Excavator",
        "excvatorControls":"/ExcavatorControls"}}],
   "children":[{"name":"Bed","children":[{"name":"Door","rotation":[0,-90,0]}]}]},
  {"name":"Pillars","active":false},
  {"name":"Crane","components":[{"type":"Vehicle"}]},
  {"name":"Objects","active":false},
  {"name":"CraneControls","active":false},
  {"name":"TowerControls","active":false},
  {"name":"Lifter","components":[{"type":"Vehicle"}],"children":[{"name":"Seat","active":false}]},
  {"name":"Excavator","components":[{"type":"Vehicle"}]},
  {"name":"ExcavatorControls","active":false})";

const char* kMarker = R"(,{"name":"Dest","tag":"Destination","components":[{"type":"BoxVolume"}]})";

struct Truck : test::TaskWorld {
    explicit Truck(int level, bool marker = true) {
        levels(level);
        taskScene(std::string(kTruck) + (marker ? kMarker : ""));
        EXPECT_TRUE(start("", 1));
    }
    Loader& loader() const { return script<Loader>("/Truck"); }
    bool drives(const char* path) const { return node(path)->get<Vehicle>()->playerControl; }
    Node* anchor() const { return engine->findScript<CameraRig>()->anchor.get(); }
};

TEST(LoaderTask, LevelOneArrivalBrakesReportsAndHandsToTheMobileCrane) {
    Truck w(1);
    EXPECT_TRUE(w.node("/Pillars")->activeSelf());
    w.frame();   // the first physics step finds the marker
    EXPECT_EQ(w.node("/Dest"), nullptr);
    EXPECT_FLOAT_EQ(w.node("/Truck")->get<Body>()->drag, 200);
    EXPECT_EQ(w.progressBar().calls, std::vector<int>{100});

    w.seconds(1.45);
    EXPECT_FALSE(w.drives("/Crane"));
    w.seconds(0.1);
    EXPECT_TRUE(w.drives("/Crane"));
    EXPECT_EQ(w.anchor(), w.node("/Crane"));
    EXPECT_TRUE(w.node("/Objects")->activeSelf());
    EXPECT_FALSE(w.node("/Pillars")->activeSelf());
    EXPECT_TRUE(w.node("/CraneControls")->activeSelf());
    // The truck stays where it is, braked and still under player control.
    EXPECT_TRUE(w.node("/Truck")->activeInTree());
    EXPECT_TRUE(w.drives("/Truck"));
}

TEST(LoaderTask, OtherLevelsOnlyBrakeAtTheMarker) {
    for (int level : {2, 8, 11}) {
        Truck w(level);
        EXPECT_FALSE(w.node("/Pillars")->activeSelf()) << level;
        w.seconds(5);
        EXPECT_EQ(w.node("/Dest"), nullptr) << level;
        EXPECT_FLOAT_EQ(w.node("/Truck")->get<Body>()->drag, 200) << level;
        EXPECT_TRUE(w.progressBar().calls.empty()) << level;
        EXPECT_FALSE(w.drives("/Crane")) << level;
        EXPECT_FALSE(w.node("/CraneControls")->activeSelf()) << level;
    }
}

TEST(LoaderTask, EveryMarkerIsOneDeliveryInLevelOne) {
    Truck w(1);
    w.frame();
    Node* second = w.engine->createNode("Second");
    second->setTag("Destination");
    w.loader().onTriggerEnter(*second);
    EXPECT_EQ(w.progressBar().calls, (std::vector<int>{100, 100}));
    EXPECT_EQ(w.engine->find("/Second"), nullptr);
}

TEST(LoaderTask, OtherTagsAreIgnored) {
    Truck w(1, false);
    Node* rock = w.engine->createNode("Rock");
    rock->setTag("PickAble");
    w.loader().onTriggerEnter(*rock);
    EXPECT_NE(w.engine->find("/Rock"), nullptr);
    EXPECT_FLOAT_EQ(w.node("/Truck")->get<Body>()->drag, 0);
    EXPECT_TRUE(w.progressBar().calls.empty());
}

// Tip 3 s, hold 1.5 s, close 3 s, and in level 1 the excavator takes over 2.5 s later.
TEST(LoaderTask, UnloadingTipsHoldsClosesAndHandsToTheExcavator) {
    Truck w(1, false);
    w.loader().UnloadLoader();
    w.seconds(3);
    test::expectEuler(*w.node("/Truck/Bed"), {-48.523f, 0, 0});
    test::expectEuler(*w.node("/Truck/Bed/Door"), {0, -90.00001f, 113});
    w.seconds(1.45);   // held for 1.5 s after the tip ends at 3 s
    test::expectEuler(*w.node("/Truck/Bed"), {-48.523f, 0, 0});
    w.seconds(3.1);
    test::expectEuler(*w.node("/Truck/Bed"), {0, 0, 0});
    test::expectEuler(*w.node("/Truck/Bed/Door"), {0, -90.00001f, 0});

    w.seconds(2.4);
    EXPECT_TRUE(w.node("/Truck")->activeSelf());
    w.seconds(0.1);
    EXPECT_FALSE(w.node("/Truck")->activeSelf());
    EXPECT_FALSE(w.drives("/Truck"));
    EXPECT_TRUE(w.drives("/Excavator"));
    EXPECT_EQ(w.anchor(), w.node("/Excavator"));
    EXPECT_TRUE(w.node("/ExcavatorControls")->activeSelf());
}

TEST(LoaderTask, UnloadingElsewhereEndsClosed) {
    Truck w(3, false);
    w.loader().UnloadLoader();
    w.seconds(12);
    test::expectEuler(*w.node("/Truck/Bed"), {0, 0, 0});
    EXPECT_TRUE(w.node("/Truck")->activeSelf());
    EXPECT_FALSE(w.drives("/Excavator"));
}

// The body tips on unscaled time; the tailgate and the hold wait on game time.
TEST(LoaderTask, TippingCompletesWhileTheGameIsPaused) {
    Truck w(1, false);
    w.loader().UnloadLoader();
    w.engine->setTimeScale(0);
    w.seconds(3.05);
    test::expectEuler(*w.node("/Truck/Bed"), {-48.523f, 0, 0});
    test::expectEuler(*w.node("/Truck/Bed/Door"), {0, -90, 0});
    w.seconds(5);
    test::expectEuler(*w.node("/Truck/Bed"), {-48.523f, 0, 0});   // the hold has not advanced
    w.engine->setTimeScale(1);
    w.seconds(1.45);
    test::expectEuler(*w.node("/Truck/Bed"), {-48.523f, 0, 0});
    w.seconds(0.2);
    EXPECT_GT(w.node("/Truck/Bed")->localEulerAngles().x, 311.6f);   // closing
}

TEST(LoaderTask, AuthoredHandOffsAndCompletionTimer) {
    {
        Truck w(5, false);
        w.engine->callOperation(w.loader(), "SwitchToForklifter", {});
        EXPECT_TRUE(w.logHas("Switch now"));
        w.seconds(2.55);
        EXPECT_TRUE(w.drives("/Lifter"));
        EXPECT_EQ(w.anchor(), w.node("/Lifter"));
        EXPECT_TRUE(w.node("/Lifter/Seat")->activeSelf());
        EXPECT_FALSE(w.node("/Truck")->activeSelf());
    }
    {
        Truck w(5, false);
        w.engine->callOperation(w.loader(), "SwitchToMobileTowerCrane", {});
        w.seconds(1.55);
        EXPECT_TRUE(w.node("/TowerControls")->activeSelf());
        EXPECT_FALSE(w.node("/Truck")->activeSelf());
    }
    {
        Truck w(5, false);
        w.engine->callOperation(w.loader(), "WaitTocomplete", {});
        w.seconds(89.9);
        EXPECT_FALSE(w.completed());
        w.seconds(0.2);
        EXPECT_TRUE(w.completed());
    }
}

} // namespace
} // namespace gw
