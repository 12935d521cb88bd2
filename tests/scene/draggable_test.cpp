// Puzzle pieces: they follow the pointer, let the drop reach the slot beneath, and glide home
// in 0.5 s at every drag end, ignoring pointer hits meanwhile.
#include <gtest/gtest.h>

#include "puzzle_fixture.h"
#include "scene/draggable.h"

namespace gw {
namespace {

using scene_test::PuzzleWorld;

TEST(DraggablePiece, RemembersItsHomeOnTheFirstFrame) {
    PuzzleWorld w;
    EXPECT_EQ(w.node("/Canvas/PieceA")->get<Draggable>()->pos1, Vec3(-400, 0, 0));
}

TEST(DraggablePiece, GlidesHomeInHalfASecondAfterAWrongOrMissedDrop) {
    struct Case { const char* name; bool ontoOtherSlot; Vec2 point; };
    for (const Case& c : {Case{"onto the other slot", true, {}}, Case{"outside every slot", false, {200, 200}}}) {
        SCOPED_TRACE(c.name);
        PuzzleWorld w;
        if (c.ontoOtherSlot) w.dragOnto("/Canvas/PieceA", "/Canvas/SlotB");
        else w.dragTo("/Canvas/PieceA", c.point);
        EXPECT_FALSE(w.hits("/Canvas/PieceA"));
        EXPECT_TRUE(w.shown("/Canvas/SlotB"));
        Vec2 dropped = w.at("/Canvas/PieceA");

        w.seconds(0.25);
        EXPECT_NEAR(w.at("/Canvas/PieceA").x, (dropped.x - 400) / 2, 10);   // linear: halfway
        EXPECT_FALSE(w.hits("/Canvas/PieceA"));
        w.seconds(0.25);
        EXPECT_EQ(w.at("/Canvas/PieceA"), Vec2(-400, 0));
        EXPECT_TRUE(w.hits("/Canvas/PieceA"));
        EXPECT_EQ(scene_test::logCount(w, "ProgressBar.Progress 100"), 0);

        // Home again, it can be dragged again, and the right slot takes it.
        w.dragOnto("/Canvas/PieceA", "/Canvas/SlotA");
        EXPECT_FALSE(w.shown("/Canvas/SlotA"));
    }
}

TEST(DraggablePiece, MovesItsPictureWithThePointer) {
    // A handle whose picture is another element: the picture follows and goes home.
    PuzzleWorld w(R"(,
    {"name":"Handle","components":[{"type":"Rect","fields":{"position":[0,-300]}},{"type":"Image"},
      {"type":"Draggable","fields":{"Sprite":["/Canvas/Ghost"]}}]},
    {"name":"Ghost","components":[{"type":"Rect","fields":{"position":[100,-300]}},{"type":"Image"}]})");
    w.dragTo("/Canvas/Handle", {300, 700});
    EXPECT_EQ(w.pointer().centreOf(*w.node("/Canvas/Ghost")), Vec2(300, 700));
    EXPECT_FALSE(w.hits("/Canvas/Ghost"));
    w.seconds(0.5);
    EXPECT_EQ(w.at("/Canvas/Ghost"), Vec2(100, -300));
    EXPECT_TRUE(w.hits("/Canvas/Ghost"));
}

TEST(DraggablePiece, ReturnAndDestroyOperations) {
    PuzzleWorld w;
    auto* piece = w.node("/Canvas/PieceA")->get<Draggable>();
    w.node("/Canvas/PieceB")->get<Rect>()->position = Vec2(50, 50);
    piece->returntoposition(w.node("/Canvas/PieceB"));   // to this piece's home, next tween phase
    w.frame();
    EXPECT_EQ(w.at("/Canvas/PieceB"), Vec2(-400, 0));
    piece->destroy(w.node("/Canvas/PieceB"));
    EXPECT_EQ(w.node("/Canvas/PieceB"), nullptr);
}

} // namespace
} // namespace gw
