// The tutorial: one step shown at a time, the last step and the skip store "Tutorial" and load
// the loading scene.
#include <gtest/gtest.h>

#include "scene/tutorial.h"
#include "scene_test_support.h"

namespace gw {
namespace {

// Generates a tutorial with any number of steps, each a pair of hidden nodes, and drives it by
// calling Increment and Skip directly. The tests follow the step index, the shown pair, the stored
// "Tutorial" value and the scene name. Storing happens within the call, while the scene changes on
// the next frame, so the old nodes can still be checked in between.
std::string tutorialScene(int steps, int i) {
    std::string nodes, ui, gestures;
    for (int k = 0; k < steps; ++k) {
        std::string n = std::to_string(k);
        nodes += R"({"name":"U)" + n + R"(","active":false},{"name":"G)" + n + R"(","active":false},)";
        ui += std::string(k ? "," : "") + "\"/U" + n + "\"";
        gestures += std::string(k ? "," : "") + "\"/G" + n + "\"";
    }
    return "[" + nodes + R"({"name":"Tut","components":[{"type":"Tutorial","fields":{"uiElements":[)" + ui +
           "],\"gesture\":[" + gestures + "],\"i\":" + std::to_string(i) + "}}]}]";
}

// An empty LoadingScene is registered as well, so that the load has a scene to go to. The start
// index i defaults to the first step.
struct TutorialWorld : test::TestWorld {
    TutorialWorld(int steps, int i = 0) {
        scene("Menu", tutorialScene(steps, i));
        scene("LoadingScene", "[]");
        EXPECT_TRUE(start());
    }
    bool shown(const std::string& p) { return node(p)->activeInTree(); }
    Tutorial& tutorial() { return *node("/Tut")->get<Tutorial>(); }
};

TEST(TutorialSteps, ShowOneStepAtATimeAndLoadAfterTheLast) {
    TutorialWorld w(3);
    EXPECT_TRUE(w.shown("/U0"));
    EXPECT_TRUE(w.shown("/G0"));
    EXPECT_FALSE(w.shown("/U1"));

    w.tutorial().Increment();
    EXPECT_FALSE(w.shown("/U0"));
    EXPECT_FALSE(w.shown("/G0"));
    EXPECT_TRUE(w.shown("/U1"));
    EXPECT_TRUE(w.shown("/G1"));
    w.tutorial().Increment();
    EXPECT_EQ(w.tutorial().i, 2);
    // Reaching the last step, index 2 of 3, does not end the tutorial; that takes one more
    // Increment.
    EXPECT_FALSE(w.logHas("load"));

    w.tutorial().Increment();
    EXPECT_TRUE(w.logHas("load"));
    EXPECT_EQ(w.engine->store().getInt("Tutorial", 0), 1);
    EXPECT_TRUE(w.shown("/U2"));   // the last step stays until the scene changes
    EXPECT_TRUE(w.shown("/G2"));
    w.frame();
    EXPECT_EQ(w.engine->sceneName(), "LoadingScene");
}

TEST(TutorialSteps, OneStepTutorialEndsAtTheFirstIncrement) {
    TutorialWorld w(1);
    w.tutorial().Increment();
    EXPECT_TRUE(w.logHas("load"));
    EXPECT_EQ(w.engine->store().getInt("Tutorial", 0), 1);
    w.frame();
    EXPECT_EQ(w.engine->sceneName(), "LoadingScene");
}

// Skipping from step 1 leaves the index alone and stores the same value as finishing does, but
// without the "load" log entry that the final Increment writes.
TEST(TutorialSteps, SkipKeepsTheStepAndLoads) {
    TutorialWorld w(3);
    w.tutorial().Increment();
    w.tutorial().Skip();
    EXPECT_EQ(w.tutorial().i, 1);
    EXPECT_FALSE(w.logHas("load"));
    EXPECT_EQ(w.engine->store().getInt("Tutorial", 0), 1);
    w.frame();
    EXPECT_EQ(w.engine->sceneName(), "LoadingScene");
}

// With two steps and a start index of 4, nothing is shown and a warning is logged instead of
// reading past the list. The next Increment still ends the tutorial, so a bad index does not leave
// the player stuck.
TEST(TutorialSteps, AStepOutsideTheListsIsSkippedWithAWarning) {
    TutorialWorld w(2, 4);
    EXPECT_TRUE(w.logHas("warning: Tutorial: index 4 is outside uiElements (2 entries)"));
    EXPECT_FALSE(w.shown("/U0"));
    w.tutorial().Increment();   // i is past the last step: the tutorial ends
    EXPECT_EQ(w.engine->store().getInt("Tutorial", 0), 1);
}

} // namespace
} // namespace gw
