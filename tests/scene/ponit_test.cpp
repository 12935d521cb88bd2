// Ponit clears Assigned on its first frame.
#include <gtest/gtest.h>

#include "scene/ponit.h"
#include "support/test_world.h"

namespace gw {
namespace {

TEST(PonitMarker, ClearsAssignedOnTheFirstFrame) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"Spot","components":[{"type":"Ponit","fields":{"Assigned":true}}]}])");
    ASSERT_TRUE(w.start());
    EXPECT_FALSE(w.node("/Spot")->get<Ponit>()->Assigned);
}

} // namespace
} // namespace gw
