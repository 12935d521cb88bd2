// Puzzle slots: the piece of the slot's name is placed, anything else goes home; the hint hand
// slides five times.
#include <gtest/gtest.h>

#include "flow/game_manager.h"
#include "puzzle_fixture.h"
#include "scene/drop_zone.h"

namespace gw {
namespace {

using scene_test::PuzzleWorld;

TEST(DropZoneSlot, TheRightPieceShowsThePictureAndReportsOnce) {
    PuzzleWorld w;
    w.dragOnto("/Canvas/PieceA", "/Canvas/SlotA");
    EXPECT_TRUE(w.shown("/Canvas/PictureA"));
    EXPECT_FALSE(w.shown("/Canvas/PieceA"));
    EXPECT_FALSE(w.shown("/Canvas/SlotA"));
    EXPECT_TRUE(w.shown("/Canvas/SlotB"));
    EXPECT_EQ(scene_test::logCount(w, "ProgressBar.Progress 100"), 1);

    // A short shake that ends where it began.
    w.frame(3);
    EXPECT_NE(w.node("/Canvas/PictureA")->localEulerAngles(), Vec3(0.f));
    w.seconds(0.1);
    EXPECT_EQ(w.node("/Canvas/PictureA")->localEulerAngles(), Vec3(0.f));
}

TEST(DropZoneSlot, SameNamePiecesAreBothAcceptedAndTheFirstClosesTheSlot) {
    // A second piece named PieceA, and a node of that name without Draggable.
    PuzzleWorld w(R"(,
    {"name":"PieceA","components":[{"type":"Rect","fields":{"position":[-700,0],"size":[150,150]}},{"type":"Image"},
      {"type":"Draggable","fields":{"Sprite":["."]}}]},
    {"name":"PieceA","components":[{"type":"Rect","fields":{"position":[-700,300],"size":[150,150]}},
      {"type":"Image","fields":{"hit":false}}]})");
    w.dragOnto("/Canvas/PieceA#2", "/Canvas/SlotA");
    EXPECT_TRUE(w.shown("/Canvas/SlotA"));   // no Draggable: ignored

    w.dragOnto("/Canvas/PieceA#1", "/Canvas/SlotA");
    EXPECT_FALSE(w.shown("/Canvas/SlotA"));
    EXPECT_FALSE(w.shown("/Canvas/PieceA#1"));

    w.dragTo("/Canvas/PieceA#0", Vec2(1360, 540));   // where the closed slot was
    EXPECT_TRUE(w.shown("/Canvas/PieceA#0"));
    w.seconds(0.5);
    EXPECT_EQ(w.at("/Canvas/PieceA#0"), Vec2(-400, 0));
    EXPECT_EQ(scene_test::logCount(w, "ProgressBar.Progress 100"), 1);
}

TEST(DropZoneSlot, TheHintHandSlidesFiveTimesThenHides) {
    PuzzleWorld w;
    auto* zone = w.node("/Canvas/SlotA")->get<DropZone>();
    zone->AnimateHand();
    w.seconds(1);
    EXPECT_FLOAT_EQ(w.at("/Canvas/Hand").x, 288);
    EXPECT_FLOAT_EQ(w.at("/Canvas/Hand").y, -300);
    w.frame();
    EXPECT_FLOAT_EQ(w.at("/Canvas/Hand").x, -827.8f);
    EXPECT_EQ(zone->handAnimCount, 1);

    ASSERT_TRUE(scene_test::runUntil(w, 6, [&] { return !w.shown("/Canvas/Hand"); }));
    EXPECT_EQ(zone->handAnimCount, 5);
    EXPECT_NEAR(w.engine->time(), 5.2, 0.15);

    // The count is never reset: a later start makes one slide and hides the hand again.
    w.node("/Canvas/Hand")->setActive(true);
    zone->AnimateHand();
    ASSERT_TRUE(scene_test::runUntil(w, 2, [&] { return !w.shown("/Canvas/Hand"); }));
    EXPECT_EQ(zone->handAnimCount, 6);
}

TEST(DropZoneSlot, LevelcompleteCompletesTheScenesLevel) {
    PuzzleWorld w;
    w.node("/Canvas/SlotB")->get<DropZone>()->Levelcomplete();
    EXPECT_TRUE(w.node("/Manager")->get<GameManager>()->levelselectioncheck);
}

} // namespace
} // namespace gw
