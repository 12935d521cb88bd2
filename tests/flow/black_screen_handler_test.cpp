// A fade through black: `before` at once, `Middle` when black, `after` once the image is hidden.
#include <gtest/gtest.h>

#include <string>

#include "flow/black_screen_handler.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Both tests share this scene; the flag is spliced into the JSON between the two raw strings. The
// three target nodes and the black image all start inactive, so finding one active proves that its
// step has run.
std::string scene(bool allowstart) {
    return std::string(R"([
  {"name":"Manager","components":[{"type":"GameManager","fields":{"blkScreen":"/Canvas/Black"}}]},
  {"name":"Fader","components":[{"type":"BlackScreenHandler","fields":{"allowstart":)") +
           (allowstart ? "true" : "false") + R"(,
     "before":[{"target":"/Before","call":"Node.SetActive","args":[true]}],
     "Middle":[{"target":"/Middle","call":"Node.SetActive","args":[true]}],
     "after":[{"target":"/After","call":"Node.SetActive","args":[true]}]}}]},
  {"name":"Before","active":false},{"name":"Middle","active":false},{"name":"After","active":false},
  {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
     {"name":"Black","active":false,"components":[{"type":"Rect"},{"type":"Image","fields":{"color":[0,0,0,1]}}]}]}])";
}

bool on(test::TestWorld& w, const char* path) { return w.node(path)->activeSelf(); }

// The waits add up from the start: at 1.9 s the screen is not yet black, at 2.1 s `Middle` has
// run, at 3.9 s `after` has not, at 4.1 s it has. Each half of the fade is thus pinned to about 2
// s, within 0.1 s either way.
TEST(BlackScreenHandler, RunsItsThreeActionListsAroundTheFade) {
    test::TestWorld w;
    w.scene("GamePlay", scene(true));
    ASSERT_TRUE(w.start("", 1));
    EXPECT_TRUE(on(w, "/Before"));
    // The scene does not set `gm`, so the handler must have found the manager itself by the end of
    // the start.
    EXPECT_EQ(w.node("/Fader")->get<BlackScreenHandler>()->gm.get(), w.node("/Manager")->get<GameManager>());
    w.seconds(1.9);
    EXPECT_FALSE(on(w, "/Middle"));
    w.seconds(0.2);
    EXPECT_TRUE(on(w, "/Middle"));
    EXPECT_FALSE(on(w, "/After"));
    w.seconds(1.8);
    EXPECT_FALSE(on(w, "/After"));
    w.seconds(0.2);
    EXPECT_TRUE(on(w, "/After"));
    EXPECT_FALSE(on(w, "/Canvas/Black"));
}

TEST(BlackScreenHandler, WithoutAllowstartWaitsForItsCall) {
    test::TestWorld w;
    w.scene("GamePlay", scene(false));
    ASSERT_TRUE(w.start("", 1));
    w.seconds(5);   // the scene's own fade-in is over
    EXPECT_FALSE(on(w, "/Before"));
    EXPECT_FALSE(on(w, "/Middle"));
    EXPECT_FALSE(on(w, "/Canvas/Black"));

    // No frame runs between this call and the next two checks, so the `before` list and the
    // showing of the image have to happen inside the call itself.
    w.node("/Fader")->get<BlackScreenHandler>()->blackscrren();
    EXPECT_TRUE(on(w, "/Before"));
    EXPECT_TRUE(on(w, "/Canvas/Black"));
    Image* black = w.node("/Canvas/Black")->get<Image>();
    w.frame();
    EXPECT_FLOAT_EQ(black->alpha(), 0);       // set to 0 at once, then held through beforeDelay
    w.seconds(1.5);
    // Half black at about 1.5 s and full black at about 2 s fit a straight ramp that begins about
    // 1 s after the call; the tolerance allows for where the frames fall.
    EXPECT_NEAR(black->alpha(), 0.5f, 0.05f);   // linear
    w.seconds(0.55);
    EXPECT_FLOAT_EQ(black->alpha(), 1);
    EXPECT_TRUE(on(w, "/Middle"));
    w.seconds(2.1);
    EXPECT_TRUE(on(w, "/After"));
    EXPECT_FLOAT_EQ(black->alpha(), 0);
    EXPECT_FALSE(on(w, "/Canvas/Black"));
}

} // namespace
} // namespace gw
