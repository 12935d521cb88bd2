// The task machines' templates: each loads without an error when placed in a scene, and its
// buttons and fields reach the task scripts they carry.
#include <gtest/gtest.h>


#include "platform/core/scene_loader.h"
#include "platform/physics/physics_components.h"
#include "platform/ui/ui.h"
#include "tasks/sleepers_placement.h"
#include "tasks/task_templates.h"

namespace gw {
namespace {

TEST(TaskTemplates, EachLoadsWithoutAnErrorInAScene) {
    test::TaskWorld w;
    test::placeTaskTemplates(w);
    auto errors = SceneLoader::check(w.registry, w.content);
    std::string all;
    for (auto& e : errors) all += e + "\n";
    EXPECT_TRUE(errors.empty()) << all;
}

TEST(TaskTemplates, TheirButtonsAndFieldsReachTheScripts) {
    test::TaskWorld w;
    w.levels(3);
    test::placeTaskTemplates(w);
    ASSERT_TRUE(w.start("", 1)) << w.logText();

    // The dump truck's Unload button tips its body.
    w.node("/DumpTruck/Controls/Unload")->get<Button>()->onClick.invoke(*w.engine);
    w.seconds(3);
    test::expectEuler(*w.node("/DumpTruck/Bed"), {-48.523f, 0, 0});

    // The mixer's Unload button offers the pump's button, which unfolds nothing outside levels 8 and 14.
    w.node("/ConcreteMixer/Controls/Unload")->get<Button>()->onClick.invoke(*w.engine);
    w.seconds(3.05);
    Node* pumpButton = w.node("/ConcretePump/Controls/PumpButton");
    EXPECT_TRUE(pumpButton->activeSelf());
    pumpButton->get<Button>()->onClick.invoke(*w.engine);
    EXPECT_FALSE(pumpButton->activeSelf());

    // Three batches on the sleeper truck, four sleepers each.
    auto& sleepers = w.script<Sleepers_Placement>("/SleeperTruck");
    EXPECT_EQ(sleepers.sleepers3.size(), 4u);
    EXPECT_EQ(sleepers.sleepers3[3].get(), w.node("/SleeperTruck/Bed/Batch3/S#3"));

    // The well site's pieces are the "Well" node's children.
    EXPECT_EQ(w.node("/WellSite/Well")->tag(), "Well");
    EXPECT_EQ(w.node("/WellSite/Well")->childCount(), 24);
    EXPECT_TRUE(w.node("/DumpTruck")->get<Vehicle>() && w.node("/LowLoader")->get<Vehicle>());
}

} // namespace
} // namespace gw
