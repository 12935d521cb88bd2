// The sleeper row made at level start.
#include <gtest/gtest.h>

#include "tasks/task_world.h"

namespace gw {
namespace {

std::string row(bool generate) {
    return R"({"name":"Row","position":[10,1,5],"rotation":[0,30,0],"components":[{"type":"ShpalaInit","fields":{
        "Generatator":)" + std::string(generate ? "true" : "false") + R"(,"ShpalasToInit":"/Sleeper","count":3,"Dist":2}}]},
      {"name":"Sleeper","position":[0,-5,0]})";
}

TEST(ShpalaInitTask, MakesTheRowOnBothSidesAlongWorldX) {
    test::TaskWorld w;
    w.taskScene(row(true));
    ASSERT_TRUE(w.start("", 2));
    std::vector<float> xs;
    for (int i = 1; i <= 6; ++i) {
        Node* copy = w.node("/Sleeper#" + std::to_string(i));
        ASSERT_NE(copy, nullptr) << i;
        EXPECT_EQ(copy->parent(), nullptr);
        EXPECT_FLOAT_EQ(copy->position().y, 1);
        EXPECT_FLOAT_EQ(copy->position().z, 5);
        test::expectEuler(*copy, {0, 30, 0});
        xs.push_back(copy->position().x);
    }
    EXPECT_EQ(xs, (std::vector<float>{12, 8, 14, 6, 16, 4}));
    EXPECT_EQ(w.node("/Sleeper#7"), nullptr);
}

TEST(ShpalaInitTask, MakesNothingWhenSwitchedOff) {
    test::TaskWorld w;
    w.taskScene(row(false));
    ASSERT_TRUE(w.start("", 2));
    EXPECT_EQ(w.node("/Sleeper#1"), nullptr);
}

} // namespace
} // namespace gw
