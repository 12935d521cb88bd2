// The crane hook: pick on contact, set down on the next slot, completion from the fourth load.
#include <gtest/gtest.h>

#include "tasks/crane_hook.h"
#include "tasks/task_world.h"

namespace gw {
namespace {

// A list of nodes without the enclosing brackets. The slots lie 2 m apart along z, five for five
// loads, and the first load is turned by 30 degrees so that its straightening on the hook can be
// seen.
const char* kCrane = R"(
  {"name":"Hook","position":[0,10,0]},
  {"name":"Place","tag":"position1","position":[5,0,0],"children":[
     {"name":"Slot","position":[0,0,0]},{"name":"Slot","position":[0,0,2]},
     {"name":"Slot","position":[0,0,4]},{"name":"Slot","position":[0,0,6]},{"name":"Slot","position":[0,0,8]}]},
  {"name":"Load","tag":"PickAble","position":[0,9,0],"rotation":[0,30,0]},
  {"name":"Load","tag":"PickAble"},{"name":"Load","tag":"PickAble"},
  {"name":"Load","tag":"PickAble"},{"name":"Load","tag":"PickAble"})";

// The hook and the loads have no physics components, so contacts do not arise by themselves: the
// tests call onTriggerEnter directly and decide the order.
struct Crane : test::TaskWorld {
    Crane() {
        levels(6);
        taskScene(kCrane);
        EXPECT_TRUE(start("", 1));
        hookNode = node("/Hook");
        hookNode->add<CraneHook>();
        // The number after # counts same-named nodes from 0. The loads are looked up here, before
        // any is carried off.
        for (int i = 0; i < 5; ++i) loads.push_back(node("/Load#" + std::to_string(i)));
    }
    CraneHook& hook() const { return *hookNode->get<CraneHook>(); }
    // No frame runs between the two contacts, so the hook must count and report without waiting
    // for the load to finish moving.
    void deliver(int i) {
        hook().onTriggerEnter(*loads[static_cast<size_t>(i)]);
        hook().onTriggerEnter(*node("/Place"));
    }
    Node* hookNode = nullptr;
    std::vector<Node*> loads;   // paths change as loads are re-parented
};

TEST(CraneHookTask, PicksALoadAndSettlesItOnTheNextSlot) {
    Crane w;
    Node* load = w.loads[0];
    w.hook().onTriggerEnter(*load);
    EXPECT_TRUE(w.hook().picked);
    EXPECT_EQ(w.hook().pickAble.get(), load);
    EXPECT_EQ(load->parent(), w.hookNode);
    EXPECT_EQ(load->tag(), "Untagged");
    w.seconds(1);
    EXPECT_NEAR(glm::distance(load->localPosition(), Vec3(0, -0.5f, 0)), 0, 1e-4);
    test::expectEuler(*load, {0, 0, 0});

    // Another load touching the hook while one hangs is not taken.
    w.hook().onTriggerEnter(*w.loads[1]);
    EXPECT_EQ(w.loads[1]->tag(), "PickAble");

    w.hook().onTriggerEnter(*w.node("/Place"));
    EXPECT_FALSE(w.hook().picked);
    EXPECT_EQ(w.hook().count, 1);
    EXPECT_EQ(load->parent(), w.node("/Place/Slot"));
    EXPECT_EQ(w.mission().values, std::vector<float>{1.f});
    EXPECT_EQ(w.hook().pickAble.get(), load);   // until it has settled
    w.seconds(1);
    // The first slot has no offset, so the load ends at the place's own position.
    EXPECT_NEAR(glm::distance(load->position(), Vec3(5, 0, 0)), 0, 1e-4);
    EXPECT_FALSE(w.hook().pickAble);
}

TEST(CraneHookTask, APlaceWithNothingCarriedSetsNothingDown) {
    Crane w;
    w.hook().onTriggerEnter(*w.node("/Place"));
    EXPECT_EQ(w.hook().count, 0);
    EXPECT_TRUE(w.mission().values.empty());
}

TEST(CraneHookTask, TheFourthLoadCompletesBeforeItsReport) {
    Crane w;
    for (int i = 0; i < 4; ++i) w.deliver(i);
    EXPECT_EQ(w.mission().values, (std::vector<float>{1, 2, 3, 4}));
    // One flag for each report, telling whether the level was already complete when it came in.
    // Only the fourth finds it so.
    EXPECT_EQ(w.mission().completedBefore, (std::vector<bool>{false, false, false, true}));
    // No guard: a fifth set-down completes again.
    GameManager::instance->levelselectioncheck = false;
    w.deliver(4);
    EXPECT_TRUE(w.completed());
    EXPECT_EQ(w.loads[4]->parent(), w.node("/Place/Slot#4"));
}

TEST(CraneHookTask, APlaceWithTooFewSlotsSkipsThePlacementWithOneWarning) {
    Crane w;
    // Removes Slot#4, #3 and #2, from the end so that the remaining numbers stay valid. Two slots
    // are left.
    for (int i = 0; i < 3; ++i) w.engine->destroy(w.node("/Place/Slot#" + std::to_string(4 - i)));
    w.deliver(0);
    w.deliver(1);
    int before = w.warnings();
    w.deliver(2);
    EXPECT_EQ(w.warnings(), before + 1);
    // The third load is counted and reported although it has no slot, and the hook lets go of it
    // at once.
    EXPECT_EQ(w.hook().count, 3);
    EXPECT_FALSE(w.hook().pickAble);
    EXPECT_EQ(w.mission().values.back(), 3.f);
}

} // namespace
} // namespace gw
