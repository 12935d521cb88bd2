// The carousel's trigger areas: a level button entering the centre becomes full size and
// clickable, entering a side shrinks and greys; other nodes only leave a log line.
#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Moves nodes by hand into the three trigger areas and checks what happens to them on entry. The
// areas sit at x -500, 0 and 500, while the level button waits at y 400 and the stray node at y
// -400, outside them. The button, tagged btn, gets its scale, its second child and its
// interactable flag changed; the untagged stray node stays as it is. Entries are counted through
// log lines that equal the node's name.
const char* kScene = R"([
  {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"leftTrigger","components":[{"type":"Rect","fields":{"position":[-500,0]}},{"type":"Area2D"},{"type":"levelSelectionTriggers"}]},
    {"name":"centerTrigger","components":[{"type":"Rect","fields":{"position":[0,0]}},{"type":"Area2D"},{"type":"levelSelectionTriggers"}]},
    {"name":"rightTrigger","components":[{"type":"Rect","fields":{"position":[500,0]}},{"type":"Area2D"},{"type":"levelSelectionTriggers"}]},
    {"name":"L3","tag":"btn","components":[{"type":"Rect","fields":{"position":[0,400]}},{"type":"Image"},
       {"type":"Button","fields":{"interactable":false}},{"type":"Area2D"}],
     "children":[{"name":"Number"},{"name":"SideLook"}]},
    {"name":"Stray","components":[{"type":"Rect","fields":{"position":[0,-400]}},{"type":"Area2D"}],
     "children":[{"name":"A"},{"name":"B","active":false}]}]}])";

struct World {
    test::TestWorld w;
    World() {
        w.scene("MainMenu", kScene);
        EXPECT_TRUE(w.start());
        // Runs frames with both nodes still outside, so that a later move counts as an entry.
        w.frame(2);
    }
    void moveTo(const char* path, float x, float y) {
        w.node(path)->get<Rect>()->position = Vec2(x, y);
        // Setting the position does nothing by itself; the entry is noticed while these frames
        // run.
        w.frame(3);
    }
    Node& button() { return *w.node("/Canvas/L3"); }
    int logCount(const std::string& line) {
        int n = 0;
        // Adds 1 for each line that equals the name exactly, so a longer line that merely contains
        // it is not counted.
        for (auto& l : w.engine->log().lines()) n += l == line;
        return n;
    }
};

TEST(levelSelectionTriggers, CentreMakesTheButtonFullSizeAndClickable) {
    World world;
    // Starts at the side scale, so the full size must come from the centre trigger and not from
    // the default scale of 1.
    world.button().setLocalScale(Vec3(0.8f, 0.9f, 1));
    world.moveTo("/Canvas/L3", 0, 0);
    EXPECT_EQ(world.button().localScale(), Vec3(1, 1, 1));
    // Child 1 is SideLook, which the centre hides and a side shows again.
    EXPECT_FALSE(world.button().child(1)->activeSelf());
    EXPECT_TRUE(world.button().get<Button>()->interactable);
    EXPECT_EQ(world.logCount("L3"), 2);   // once on entry, once more after the change
}

TEST(levelSelectionTriggers, SidesShrinkTheButtonAndStopClicks) {
    for (float x : {-500.f, 500.f}) {
        World world;
        world.moveTo("/Canvas/L3", 0, 0);
        world.moveTo("/Canvas/L3", x, 0);
        EXPECT_EQ(world.button().localScale(), Vec3(0.8f, 0.9f, 1)) << x;
        EXPECT_TRUE(world.button().child(1)->activeSelf());
        EXPECT_FALSE(world.button().get<Button>()->interactable);
        // Two lines come from the centre entry and one from the side, which logs only once.
        EXPECT_EQ(world.logCount("L3"), 3);
        world.moveTo("/Canvas/L3", 0, 400);   // leaving changes nothing
        EXPECT_FALSE(world.button().get<Button>()->interactable);
    }
}

TEST(levelSelectionTriggers, OtherNodesOnlyLeaveALogLine) {
    World world;
    world.moveTo("/Canvas/Stray", 0, 0);
    Node& stray = *world.w.node("/Canvas/Stray");
    EXPECT_EQ(world.logCount("Stray"), 1);
    EXPECT_EQ(stray.localScale(), Vec3(1, 1, 1));
    EXPECT_TRUE(stray.child(0)->activeSelf());
    EXPECT_FALSE(stray.child(1)->activeSelf());
}

} // namespace
} // namespace gw
