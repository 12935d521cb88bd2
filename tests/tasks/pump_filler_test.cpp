// The concrete pump: the boom chain of levels 8 and 14, the pour, and the completion 57 s after
// the tap.
#include <gtest/gtest.h>

#include "platform/camera/camera_rig.h"
#include "tasks/pump_filler.h"
#include "tasks/task_world.h"

namespace gw {
namespace {

const char* kPump = R"(
  {"name":"Pump","position":[1,2,3],"rotation":[0,45,0],"components":[{"type":"PumpFiller","fields":{
     "concrete":"/Concrete","pile":"/Pile","concrete14":"/Concrete14","pile14":"/Pile14","pumpPos14":"/Stand14",
     "part6":"Boom6","part5":"Boom5","part4":"Boom4","part3":"Boom3","part2":"Boom2",
     "fillingParticles":"Pour","cameraController":"/Cam"}}],
   "children":[{"name":"Boom6"},{"name":"Boom5"},{"name":"Boom4"},{"name":"Boom3"},{"name":"Boom2"},{"name":"Pour","active":false}]},
  {"name":"Button"},
  {"name":"Concrete","scale":[1,1,1]},{"name":"Pile","active":false},
  {"name":"Concrete14","scale":[1,1,1]},{"name":"Pile14","active":false},
  {"name":"Stand14","position":[30,0,-4],"rotation":[0,90,0]})";

struct Pump : test::TaskWorld {
    explicit Pump(int level) {
        levels(level);
        taskScene(kPump);
        EXPECT_TRUE(start("", 1));
    }
    void tap() { engine->callOperation(script<PumpFiller>("/Pump"), "StartFilling", {OpArg{Json(), node("/Button")}}); }
    Node* boom(int i) const { return node("/Pump/Boom" + std::to_string(i)); }
};

struct ChainCase {
    int level;
    const char* concrete;
    const char* pile;
    Vec3 targets[5];   // part6, part5, part4, part3, part2
};

TEST(PumpFillerTask, TheBoomUnfoldsAndThePourCompletesTheLevel57SecondsAfterTheTap) {
    const ChainCase cases[] = {
        {8, "/Concrete", "/Pile", {{0, 0, -54}, {0, 0, -160}, {0, 0, -160}, {0, 0, 240}, {0, 0, 220}}},
        {14, "/Concrete14", "/Pile14", {{0, 0, -54}, {0, 0, -160}, {0, 0, -183}, {0, 0, 147}, {0, 0, -31}}},
    };
    for (const ChainCase& c : cases) {
        Pump w(c.level);
        w.tap();
        EXPECT_FALSE(w.node("/Button")->activeSelf());
        EXPECT_EQ(w.engine->findScript<CameraRig>()->anchor.get(), w.boom(2));
        for (int step = 0; step < 5; ++step) {
            Node* segment = w.boom(6 - step);
            w.seconds(4.9);
            if (step < 4) test::expectEuler(*w.boom(2), {0, 0, 0});   // the last segment waits its turn
            w.seconds(0.1);
            test::expectEuler(*segment, c.targets[step]);
        }
        EXPECT_TRUE(w.logHas("Start Now")) << c.level;
        EXPECT_TRUE(w.node("/Pump/Pour")->activeSelf());
        w.seconds(1.95);
        EXPECT_FALSE(w.node(c.pile)->activeSelf()) << c.level;
        w.seconds(0.05);
        EXPECT_TRUE(w.node(c.pile)->activeSelf()) << c.level;
        w.seconds(15);
        EXPECT_NEAR(w.node(c.concrete)->localScale().x, 35, 1e-4);
        EXPECT_LT(w.node(c.concrete)->localScale().z, 50);
        w.seconds(14.9);
        EXPECT_NEAR(w.node(c.concrete)->localScale().x, 35, 1e-4);
        EXPECT_FALSE(w.completed()) << c.level;
        w.seconds(0.1);   // 57 s after the tap
        EXPECT_NEAR(w.node(c.concrete)->localScale().z, 50, 1e-4);
        EXPECT_TRUE(w.completed()) << c.level;
    }
}

// 240 degrees is -120: the segment turns the short way, through negative angles.
TEST(PumpFillerTask, ASegmentTurnsTheShortWay) {
    Pump w(8);
    w.tap();
    w.seconds(17.5);
    float z = w.boom(3)->localEulerAngles().z;
    EXPECT_GT(z, 240);
    EXPECT_LT(z, 360);
}

TEST(PumpFillerTask, OtherLevelsOnlyHideTheButtonAndMoveTheCamera) {
    Pump w(5);
    w.tap();
    EXPECT_FALSE(w.node("/Button")->activeSelf());
    EXPECT_EQ(w.engine->findScript<CameraRig>()->anchor.get(), w.boom(2));
    w.seconds(60);
    for (int i = 2; i <= 6; ++i) test::expectEuler(*w.boom(i), {0, 0, 0});
    EXPECT_FALSE(w.logHas("Start Now"));
    EXPECT_FALSE(w.completed());
}

TEST(PumpFillerTask, LevelFourteenStandsThePumpAtItsPlace) {
    for (int level : {14, 8}) {
        Pump w(level);
        Vec3 expected = level == 14 ? Vec3(30, 0, -4) : Vec3(1, 2, 3);
        EXPECT_NEAR(glm::distance(w.node("/Pump")->position(), expected), 0, 1e-4) << level;
        test::expectEuler(*w.node("/Pump"), {0, 45, 0});
    }
}

} // namespace
} // namespace gw
