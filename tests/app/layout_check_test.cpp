// The layout check finds what a phone's screen shape does to a scene's UI, by node and aspect.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/layout_check.h"
#include "platform/ads/house_ads.h"
#include "platform/input/screen_space.h"
#include "support/test_world.h"

namespace gw::app {
namespace {

// Sets up a screen of the given shape, with its side insets and the banner strip reserved before
// the check runs, since findings depend on both. Each finding is flattened to "path: what", the
// form that has() searches. The check looks at the world as it is now, so a test can change a node
// and call this again.
std::vector<std::string> findingsAt(test::TestWorld& w, const LayoutShape& shape) {
    ScreenSpace s = ScreenSpace::fit(shape.width, shape.height, 405);
    s.setSafeArea(shape.sideInset, 0, shape.sideInset, 0);
    s.reserveTopStrip(HouseAds::kBannerStrip);
    std::vector<std::string> out;
    for (auto& f : checkLayoutNow(*w.engine, s, "S", shape.name)) out.push_back(f.path + ": " + f.what);
    return out;
}

// Matches by prefix: a bare path finds any complaint about that node, which suits the EXPECT_FALSE
// lines, while a path with text after it pins down the kind of complaint.
bool has(const std::vector<std::string>& list, const std::string& prefix) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
}

TEST(LayoutCheck, NamesWhatIsOffScreenUnderTheBannerOverlappingOrTooSmall) {
    test::TestWorld w;
    // Positions are box centres unless a node sets anchor and pivot. The boxes are placed to
    // provoke particular findings, some of them two at once; Picture and Backdrop are there to
    // provoke none.
    w.scene("S", R"([{ "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Wide", "components": [ { "type": "Rect", "fields": { "position": [800, 0], "size": [200, 200] } }, { "type": "Image" }, { "type": "Button" } ] },
        { "name": "Top", "components": [ { "type": "Rect", "fields": { "anchor": [1, 1], "pivot": [1, 1], "position": [-30, 200], "size": [200, 200] } }, { "type": "Image" }, { "type": "Button" } ] },
        { "name": "A", "components": [ { "type": "Rect", "fields": { "position": [-300, 0], "size": [200, 200] } }, { "type": "Image" }, { "type": "Button" } ] },
        { "name": "B", "components": [ { "type": "Rect", "fields": { "position": [-200, 0], "size": [200, 200] } }, { "type": "Image" }, { "type": "HoldButton" } ] },
        { "name": "Tiny", "components": [ { "type": "Rect", "fields": { "position": [300, -300], "size": [200, 90] } }, { "type": "Image" }, { "type": "Button" } ] },
        { "name": "Near", "components": [ { "type": "Rect", "fields": { "position": [300, -180], "size": [200, 140] } }, { "type": "Image" }, { "type": "Button" } ] },
        { "name": "Picture", "components": [ { "type": "Rect", "fields": { "position": [0, -400], "size": [4000, 20] } }, { "type": "Image", "fields": { "hit": false } } ] },
        { "name": "Backdrop", "components": [ { "type": "Rect", "fields": { "stretch": "screen" } }, { "type": "Image", "fields": { "color": [0, 0, 0, 0] } } ] } ] }])");
    ASSERT_TRUE(w.start());
    auto narrow = findingsAt(w, layoutShapes()[0]);   // 4:3: 1440 wide, so x 800 leaves the screen
    // Wide spans x 700 to 900, but half of 1440 is only 720, so most of it is cut off.
    EXPECT_TRUE(has(narrow, "/Canvas/Wide: partly off-screen"));
    EXPECT_TRUE(has(narrow, "/Canvas/Top: partly off-screen"));
    EXPECT_TRUE(has(narrow, "/Canvas/Top: under the ad banner"));
    // A spans x -400 to -200 and B -300 to -100, so they share a strip 100 wide. B is a
    // HoldButton, which shows that the two button types are compared with each other.
    EXPECT_TRUE(has(narrow, "/Canvas/A: overlaps /Canvas/B"));
    // The height of 90 is what fails; the width of 200 is enough.
    EXPECT_TRUE(has(narrow, "/Canvas/Tiny: touch target 200x90 is under 140"));
    // Tiny's top edge is at y -300 + 45 = -255 and Near's bottom edge at -180 - 70 = -250, which
    // leaves the gap of 5.
    EXPECT_TRUE(has(narrow, "/Canvas/Tiny: is 5 from /Canvas/Near"));
    EXPECT_FALSE(has(narrow, "/Canvas/Picture"));    // takes no touches
    // Fills the whole screen and so lies over every button, but it has no button of its own and
    // its colour is fully transparent.
    EXPECT_FALSE(has(narrow, "/Canvas/Backdrop"));
    auto wide = findingsAt(w, layoutShapes()[2]);     // 20:9 has room for "Wide"
    EXPECT_FALSE(has(wide, "/Canvas/Wide"));
    // Both boxes hang from the same anchor, so their overlap does not change with the screen's
    // width.
    EXPECT_TRUE(has(wide, "/Canvas/A: overlaps /Canvas/B"));
}

TEST(LayoutCheck, WhatAPanelCoversAndWhatItHoldsBackAreNotChecked) {
    test::TestWorld w;
    // Go, Menu and Ok all cover the middle of the screen. Dialog spans 800 x 500 and hides Menu
    // completely, and its Panel holds back the canvas marked as controls, so only Ok remains to be
    // checked; at 300 x 150 it is above the 140 limit.
    w.scene("S", R"([
      { "name": "Controls", "components": [ { "type": "Canvas", "fields": { "controls": true } } ], "children": [
        { "name": "Go", "components": [ { "type": "Rect", "fields": { "size": [200, 200] } }, { "type": "Image" }, { "type": "HoldButton" } ] } ] },
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Menu", "components": [ { "type": "Rect", "fields": { "position": [0, 50], "size": [300, 200] } }, { "type": "Image" }, { "type": "Button" } ] },
        { "name": "Dialog", "components": [ { "type": "Rect", "fields": { "size": [800, 500] } }, { "type": "Image" }, { "type": "Panel" } ], "children": [
          { "name": "Ok", "components": [ { "type": "Rect", "fields": { "size": [300, 150] } }, { "type": "Image" }, { "type": "Button" } ] } ] } ] }])");
    ASSERT_TRUE(w.start());
    EXPECT_TRUE(findingsAt(w, layoutShapes()[1]).empty());
    // Without the panel, the controls show and the menu button lies on them.
    w.node("/Canvas/Dialog")->setActive(false);
    // Menu spans x -150 to 150 and y -50 to 150, Go -100 to 100 both ways, so they collide as soon
    // as both count. This also proves that the empty result above came from the panel and not from
    // the layout.
    EXPECT_TRUE(has(findingsAt(w, layoutShapes()[1]), "/Controls/Go: overlaps /Canvas/Menu"));
}

} // namespace
} // namespace gw::app
