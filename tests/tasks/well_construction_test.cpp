// Well construction: pieces sent one after another while the heap shrinks, the completion at the
// end or early in levels 6 and 7, the camera, and a site met while construction is not allowed.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/camera_rig.h"
#include "platform/core/components.h"
#include "tasks/task_world.h"
#include "tasks/well_construction.h"

namespace gw {
namespace {

// A site of n pieces in a ring, each with its own mesh, colour and scale.
std::string wellSite(int n) {
    std::string s = R"({"name":"Site","tag":"Well","position":[20,0,0],"children":[)";
    for (int i = 0; i < n; ++i) {
        float a = static_cast<float>(i) * 0.5f;
        s += std::string(i ? "," : "") + R"({"name":"Piece","position":[)" + std::to_string(std::cos(a) * 3) + "," +
             std::to_string(0.2f * static_cast<float>(i)) + "," + std::to_string(std::sin(a) * 3) +
             R"(],"rotation":[0,)" + std::to_string(i * 30) + R"(,0],"scale":[1,0.5,2],"components":[{"type":"MeshRenderer","fields":{"mesh":"cylinder","color":[0.5,0.4,0.3,1]}}]})";
    }
    return s + "]}";
}

std::string wellScene(int pieces, bool allow, float timeSpeed) {
    return R"({"name":"Heap","scale":[2,2,2],"components":[{"type":"MeshRenderer"},
        {"type":"WellConstruction","fields":{"placingPrefab":"/Brick","level5NewCamTarget":"/Target5",
         "level6NewCamTarget":"/Target6","isAllow":)" + std::string(allow ? "true" : "false") +
           R"(,"timeSpeed":)" + std::to_string(timeSpeed) + R"(}}]},
      {"name":"Brick","components":[{"type":"MeshRenderer"}]},
      {"name":"Marker","tag":"Blinking"},
      {"name":"Target5"},{"name":"Target6"},
      {"name":"Orbit","components":[{"type":"FreeLookRig"}]},)" +
           wellSite(pieces);
}

struct Well : test::TaskWorld {
    Well(int level, int pieces, bool allow = true, float timeSpeed = 0.5f) {
        levels(level);
        taskScene(wellScene(pieces, allow, timeSpeed));
        EXPECT_TRUE(start("", 1));
    }
    WellConstruction& well() const { return script<WellConstruction>("/Heap"); }
    void meetSite() { well().onTriggerEnter(*node("/Site")); }
    bool heapShown() const { return node("/Heap")->get<MeshRenderer>()->enabled(); }
    FreeLookRig& rig() const { return *engine->findScript<FreeLookRig>(); }
    // Copies sit after the site's own pieces.
    Node* copy(int i) const { return node("/Site")->children()[static_cast<size_t>(4 + i)].get(); }
};

TEST(WellConstructionTask, AWellOfFourPiecesRisesWhileTheHeapShrinks) {
    Well w(5, 4);
    w.meetSite();
    EXPECT_TRUE(w.logHas("Trigger entered with: Site"));
    EXPECT_EQ(w.node("/Site")->tag(), "Untagged");
    EXPECT_FALSE(w.node("/Marker")->activeSelf());
    EXPECT_EQ(w.well().total, 4);
    EXPECT_EQ(w.rig().target.get(), w.node("/Target5"));
    EXPECT_FLOAT_EQ(w.rig().closestDistance, 40);

    // The first copy starts at the heap with its piece's rotation, look and mesh.
    Node* first = w.copy(0);
    EXPECT_NEAR(glm::distance(first->position(), Vec3(0)), 0, 1e-4);
    EXPECT_EQ(first->get<MeshRenderer>()->mesh, "cylinder");
    EXPECT_FLOAT_EQ(first->get<MeshRenderer>()->color.x, 0.5f);
    w.seconds(0.5);
    Node* piece = w.node("/Site/Piece");
    EXPECT_NEAR(glm::distance(first->position(), piece->position()), 0, 1e-4);
    EXPECT_NEAR(glm::distance(first->localScale(), Vec3(1, 0.5f, 2)), 0, 1e-4);
    EXPECT_EQ(w.node("/Site")->childCount(), 6) << w.well().current;   // the second is on its way

    // Each piece takes 0.5 s: the well is done 2 s after the contact.
    w.seconds(1.45);
    EXPECT_TRUE(w.heapShown());
    w.frame(3);
    EXPECT_FALSE(w.heapShown());
    const float shrunk = 2 * std::pow(0.75f, 4);
    EXPECT_NEAR(glm::distance(w.well().orgScale, Vec3(shrunk)), 0, 1e-5);
    EXPECT_NEAR(glm::distance(w.node("/Heap")->localScale(), Vec3(shrunk)), 0, 1e-5);
    EXPECT_FALSE(w.node("/Brick")->activeSelf());
    EXPECT_EQ(w.node("/Site")->childCount(), 8);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(glm::distance(w.copy(i)->position(), w.node("/Site")->child(i)->position()), 0, 1e-3) << i;
    w.frame(5);
    EXPECT_FALSE(w.completed());
    w.frame();
    EXPECT_TRUE(w.completed());   // 0.1 s after the last piece
}

TEST(WellConstructionTask, ASiteWithoutPiecesCompletesAtOnce) {
    Well w(3, 0);
    w.meetSite();
    EXPECT_FALSE(w.heapShown());
    EXPECT_EQ(w.rig().target.get(), nullptr);
    w.seconds(0.1);
    EXPECT_TRUE(w.completed());
}

TEST(WellConstructionTask, ASiteMetWhileNotAllowedKeepsItsTag) {
    Well w(6, 2, false);
    w.meetSite();
    EXPECT_TRUE(w.logHas("Trigger entered with: Site"));
    EXPECT_EQ(w.node("/Site")->tag(), "Well");
    EXPECT_EQ(w.node("/Site")->childCount(), 2);
    w.well().isAllow = true;
    w.meetSite();
    EXPECT_EQ(w.node("/Site")->childCount(), 3);
    EXPECT_EQ(w.rig().target.get(), w.node("/Target6"));
    w.meetSite();   // the used site no longer starts a construction
    EXPECT_EQ(w.node("/Site")->childCount(), 3);
}

// Levels 6 and 7 complete while the pieces from the threshold on are still sent, unseen.
TEST(WellConstructionTask, EarlyCompletionInLevelsSixAndSeven) {
    struct Case { int level, threshold; };
    for (Case c : {Case{6, 176}, Case{7, 159}}) {
        const int pieces = c.threshold + 30;
        Well w(c.level, pieces, true, 1.f / 60);
        w.meetSite();
        while (w.well().current < c.threshold && w.engine->frameCount() < 2000) w.frame();
        EXPECT_FALSE(w.completed()) << c.level;
        EXPECT_FALSE(w.node("/Brick")->activeSelf()) << c.level;
        w.seconds(0.12);
        EXPECT_TRUE(w.completed()) << c.level;
        EXPECT_TRUE(w.heapShown()) << c.level;   // still building
        Node* site = w.node("/Site");
        EXPECT_TRUE(site->children()[static_cast<size_t>(pieces + c.threshold - 1)]->activeSelf()) << c.level;
        EXPECT_FALSE(site->children()[static_cast<size_t>(pieces + c.threshold)]->activeSelf()) << c.level;
        while (w.heapShown() && w.engine->frameCount() < 2000) w.frame();
        EXPECT_EQ(site->childCount(), 2 * pieces) << c.level;
    }
}

TEST(WellConstructionTask, OtherLevelsCompleteOnlyAtTheEnd) {
    Well w(5, 210, true, 1.f / 60);
    w.meetSite();
    while (w.well().current < 180 && w.engine->frameCount() < 2000) w.frame();
    w.seconds(0.12);
    EXPECT_FALSE(w.completed());
    EXPECT_TRUE(w.node("/Brick")->activeSelf());
}

} // namespace
} // namespace gw
