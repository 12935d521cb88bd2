// Intro cut-scenes: which child plays for how long per mode and level, the interface afterwards,
// the excavator hand-over of level 2, and levels outside the rows.
#include <gtest/gtest.h>

#include "flow/cut_scene_handler.h"
#include "frontend/level_selection.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Stands in for the machines' excavator controller, which the handler reaches by name.
class ExcavatorStub : public NodeScript {};

// The order of the children of Cuts matters, since the handler picks a cut-scene by child index.
// The interface and the excavator start off and the number starts as "-", so whatever the handler
// switches or writes can be told from the authored state.
const char* kScene = R"([
  {"name":"Player","components":[{"type":"ExcavatorControl","enabled":false}]},
  {"name":"Start"},
  {"name":"Mission","components":[{"type":"MissionAI","fields":{"palyer":"/Player","levelPos":"/Start"}}]},
  {"name":"Cuts","components":[{"type":"CutSceneHandler","fields":{
     "MainCanvas":"/MainCanvas","MachineCam":"/Cam","Levelnum":"/MainCanvas/Num"}}],
   "children":[{"name":"C0","active":false},{"name":"C1","active":false},{"name":"C2","active":false},
               {"name":"C3","active":false},{"name":"C4","active":false}]},
  {"name":"Cam","active":false},
  {"name":"MainCanvas","active":false,"components":[{"type":"Canvas"}],"children":[
     {"name":"Num","components":[{"type":"Rect"},{"type":"Text","fields":{"text":"-"}}]}]}])";

struct World {
    // The scene names its component "ExcavatorControl", so the stub is registered under that name
    // before any scene is loaded.
    test::TestWorld w{[](Registry& r) { r.add<ExcavatorStub>("ExcavatorControl"); }};
    // The level has to be on disk before the start, because the handler chooses its cut-scene as
    // the scene starts; hence the flush first. Mode 2 keeps its level under a key of its own, and
    // the other modes, 0 included, use "level".
    World(int mode, int level, const char* scene = kScene) {
        w.scene("GamePlay", scene);
        SettingsStore s(w.engine->log());
        s.open(w.data);
        s.setInt(mode == 2 ? "levelTwo" : "level", level);   // `var` reads the current level without the menus
        s.flush();
        EXPECT_TRUE(w.start("", mode));
    }
    // True only when both the canvas and the machine camera are on. A false result says no more
    // than that one of them is off, so a test that needs both hidden has to look at each node.
    bool interfaceShown() { return w.node("/MainCanvas")->activeSelf() && w.node("/Cam")->activeSelf(); }
    // Gives the index of the one active child, -1 for none and 99 for more than one. With children
    // 1 and 3 active, `shown` goes from -1 to 1 to 99, which matches no row, so overlapping
    // cut-scenes fail the test.
    int playing() {
        int shown = -1;
        for (int i = 0; i < 5; ++i)
            if (w.node("/Cuts")->child(i)->activeSelf()) shown = shown == -1 ? i : 99;
        return shown;
    }
    std::string number() { return w.node("/MainCanvas/Num")->get<Text>()->text; }
    bool excavatorOn() { return w.node("/Player")->get<ExcavatorStub>()->enabled(); }
};

// The rows: cut-scene child (-1 none), seconds it plays, excavator switched on, for levels 1..10.
struct Expect { int child; double seconds; bool excavator; };
// The index is the level less one: level 6 is entry 5, which plays child 3 for 20 s and leaves the
// excavator off.
const Expect kMode1[] = {{0, 10, false}, {1, 10, true}, {-1, 0, false}, {2, 10, false}, {-1, 0, false},
                         {3, 20, false}, {-1, 0, false}, {-1, 0, false}, {-1, 0, false}, {-1, 0, false}};
// Differs from mode 1 in the first two levels only: level 1 has no cut-scene, and level 2 plays
// child 4 in place of child 1.
const Expect kMode2[] = {{-1, 0, false}, {4, 10, true}, {-1, 0, false}, {2, 10, false}, {-1, 0, false},
                         {3, 20, false}, {-1, 0, false}, {-1, 0, false}, {-1, 0, false}, {-1, 0, false}};

// Each pair of mode and level gets a world of its own, so no cut-scene, number or excavator state
// carries over from the row before.
TEST(CutSceneHandler, EachLevelPlaysItsRow) {
    for (int mode : {1, 2}) {
        for (int level = 1; level <= 10; ++level) {
            const Expect& row = (mode == 1 ? kMode1 : kMode2)[level - 1];
            World world(mode, level);
            SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level));
            EXPECT_EQ(world.playing(), row.child);
            if (row.child >= 0) {
                EXPECT_FALSE(world.interfaceShown());
                // A 10 s row is looked at after 9.9 s and again after 10.05 s, so the cut-scene
                // has to end between the two. Until then the number and the excavator must be
                // untouched as well.
                world.w.seconds(row.seconds - 0.1);
                EXPECT_EQ(world.playing(), row.child);
                EXPECT_EQ(world.number(), "-");
                EXPECT_FALSE(world.excavatorOn());
                world.w.seconds(0.15);
            }
            // Rows without a cut-scene come here straight from the start, so for them the
            // interface and the number must be there without any further wait.
            EXPECT_EQ(world.playing(), -1);
            EXPECT_TRUE(world.interfaceShown());
            EXPECT_EQ(world.number(), std::to_string(level));
            EXPECT_EQ(world.excavatorOn(), row.excavator);
        }
    }
}

TEST(CutSceneHandler, LevelsOutsideTheRowsAndModeZeroShowNothing) {
    // One level past the ten rows, one below the first, and a mode that has no rows.
    for (auto [mode, level] : {std::pair{1, 11}, std::pair{2, 0}, std::pair{0, 1}}) {
        World world(mode, level);
        // Longer than the longest row, 20 s, so an interface that is merely late would be caught
        // too.
        world.w.seconds(21);
        EXPECT_EQ(world.playing(), -1);
        EXPECT_FALSE(world.w.node("/MainCanvas")->activeSelf());
        EXPECT_FALSE(world.w.node("/Cam")->activeSelf());
    }
}

TEST(CutSceneHandler, VarComesFromLevelSelectionWhenThereIsOne) {
    World world(1, 3);
    EXPECT_EQ(world.number(), "3");
    LevelSelection::Instance = std::make_shared<LevelSelectionData>();
    // The stored level is still 3, which has no cut-scene. Child 3 belongs to level 6, so seeing
    // it play shows that `var` won over the stored value.
    LevelSelection::Instance->var = 6;   // as the menu left it: level 6's cut-scene, whatever is stored
    world.w.engine->loadScene("GamePlay");
    world.w.frame();
    EXPECT_EQ(world.playing(), 3);
}

// Level 4 of mode 1 asks for child 2, but only child 0 exists. The handler warns and still waits
// out the row's 10 s before it shows the interface, as the checks before and after the wait tell.
TEST(CutSceneHandler, MissingCutSceneChildWarnsAndStillShowsTheInterface) {
    const char* fewChildren = R"([
  {"name":"Cuts","components":[{"type":"CutSceneHandler","fields":{"MainCanvas":"/MainCanvas","MachineCam":"/Cam"}}],
   "children":[{"name":"C0","active":false}]},
  {"name":"Cam","active":false},{"name":"MainCanvas","active":false}])";
    World world(1, 4, fewChildren);
    EXPECT_TRUE(world.w.logHas("warning: child index 2 outside the 1 children of /Cuts"));
    EXPECT_FALSE(world.w.node("/MainCanvas")->activeSelf());
    world.w.seconds(10.1);
    EXPECT_TRUE(world.w.node("/MainCanvas")->activeSelf());
}

} // namespace
} // namespace gw
