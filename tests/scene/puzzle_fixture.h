/*
 * Assembles a complete puzzle scene as JSON and wraps it in a started world with short helpers for
 * dragging pieces and reading the state of nodes. A test makes a PuzzleWorld, drags a piece by its
 * node path onto a slot or to a free point, and then checks positions, hit flags and visibility.
 */
#pragma once
// The drag-and-drop puzzle's fixture: two slots above each other on the right, their pieces on
// the left, the finished pictures (hidden), a hint hand and a stand-in progress bar.
#include <string>

#include "platform/input/pointer_input.h"
#include "platform/ui/ui.h"
#include "scene_test_support.h"

namespace gw::scene_test {

// The extra pieces are pasted between PieceB and Hand, inside the canvas's child list. The text
// must begin with its own comma and must not end with one, since the comma before Hand follows it;
// an empty string leaves the list valid.
inline std::string puzzleScene(const std::string& extraPieces = "") {
    return R"([
  {"name":"Bar","components":[{"type":"ProgressBar"}]},
  {"name":"Manager","components":[{"type":"GameManager"}]},
  {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"SlotA","components":[{"type":"Rect","fields":{"position":[400,0],"size":[200,200]}},{"type":"Image"},
      {"type":"DropZone","fields":{"dragObj":"/Canvas/PieceA","activeObject":"/Canvas/PictureA","hand":"/Canvas/Hand"}}]},
    {"name":"SlotB","components":[{"type":"Rect","fields":{"position":[400,300],"size":[200,200]}},{"type":"Image"},
      {"type":"DropZone","fields":{"dragObj":"/Canvas/PieceB","activeObject":"/Canvas/PictureB"}}]},
    {"name":"PictureA","active":false,"components":[{"type":"Rect","fields":{"position":[400,0]}},{"type":"Image","fields":{"hit":false}}]},
    {"name":"PictureB","active":false,"components":[{"type":"Rect","fields":{"position":[400,300]}},{"type":"Image","fields":{"hit":false}}]},
    {"name":"PieceA","components":[{"type":"Rect","fields":{"position":[-400,0],"size":[150,150]}},{"type":"Image"},
      {"type":"Draggable","fields":{"Sprite":["."]}}]},
    {"name":"PieceB","components":[{"type":"Rect","fields":{"position":[-400,300],"size":[150,150]}},{"type":"Image"},
      {"type":"Draggable","fields":{"Sprite":["."]}}]})" +
           extraPieces + R"(,
    {"name":"Hand","components":[{"type":"Rect","fields":{"position":[-600,-300]}},{"type":"Image","fields":{"hit":false,"shape":"hand"}}]}
  ]}])";
}

// The scene is registered and started in the constructor, so helpers can look nodes up at once.
// They use the node they find without a check, so a path must name an existing node.
struct PuzzleWorld : test::TestWorld {
    explicit PuzzleWorld(const std::string& extraPieces = "") : test::TestWorld(registerStandIns) {
        scene("GamePlay", puzzleScene(extraPieces));
        EXPECT_TRUE(start());
    }
    PointerInput pointer() { return PointerInput(*engine); }
    void dragOnto(const std::string& piece, const std::string& target) {
        // The drop point is the target's centre, so the slot is hit whatever its size; dragTo
        // serves drops that should miss or land off centre.
        pointer().drag(*node(piece), pointer().centreOf(*node(target)));
    }
    void dragTo(const std::string& piece, Vec2 point) { pointer().drag(*node(piece), point); }
    Vec2 at(const std::string& p) { return node(p)->get<Rect>()->position; }
    bool hits(const std::string& p) { return node(p)->get<Image>()->hit; }
    bool shown(const std::string& p) { return node(p)->activeInTree(); }
};

} // namespace gw::scene_test
