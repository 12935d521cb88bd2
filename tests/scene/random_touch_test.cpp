// Random_touch tilts each child by its own seeded draw: 0 to 4.99 degrees per axis, alike on
// every run.
#include <gtest/gtest.h>

#include "support/test_world.h"

namespace gw {
namespace {

const char* kPile = R"([{"name":"Pile","components":[{"type":"Random_touch"}],"children":[
    {"name":"Log"},{"name":"Log"},{"name":"Log"},{"name":"Plank","children":[{"name":"Nail"}]}]}])";

std::vector<Quat> tilts() {
    test::TestWorld w;
    w.scene("S", kPile);
    EXPECT_TRUE(w.start());
    std::vector<Quat> out;
    for (auto& c : w.node("/Pile")->children()) out.push_back(c->localRotation());
    EXPECT_EQ(w.node("/Pile/Plank/Nail")->localRotation(), Quat(1, 0, 0, 0));   // direct children only
    return out;
}

TEST(RandomTouchTilt, SmallPerChildAndRepeatable) {
    std::vector<Quat> first = tilts();
    for (const Quat& q : first) {
        // Each of the three turns is below 5 degrees, so the whole tilt is below 5 * sqrt(3).
        EXPECT_LT(glm::degrees(glm::angle(q)), 8.7f);
        EXPECT_GT(glm::degrees(glm::angle(q)), 0.f);
    }
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[1], first[2]);
    EXPECT_EQ(tilts(), first);
}

} // namespace
} // namespace gw
