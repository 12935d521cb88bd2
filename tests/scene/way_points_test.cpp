// A path's way-points: every active node below it, in tree order, depth first.
#include <gtest/gtest.h>

#include "scene/way_points.h"
#include "support/test_world.h"

namespace gw {
namespace {

TEST(WayPointsPath, CollectsActiveDescendantsDepthFirst) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"Path","components":[{"type":"WayPoints"}],"children":[
        {"name":"A","children":[{"name":"A1"},{"name":"A2","active":false}]},
        {"name":"B","active":false,"children":[{"name":"B1"}]},
        {"name":"C","children":[{"name":"C1","children":[{"name":"C11"}]}]}]},
      {"name":"Given","components":[{"type":"WayPoints","fields":{"paht_objs":["/Path/C","/Path/A"]}}],
       "children":[{"name":"X"}]}])");
    ASSERT_TRUE(w.start());
    std::vector<std::string> names;
    for (const NodeRef& n : w.node("/Path")->get<WayPoints>()->paht_objs) names.push_back(n->name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A1", "C", "C1", "C11"}));
    // A list the scene gives is kept.
    EXPECT_EQ(w.node("/Given")->get<WayPoints>()->paht_objs.size(), 2u);
}

} // namespace
} // namespace gw
