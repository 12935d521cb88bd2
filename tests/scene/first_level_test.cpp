// The first level's conversation: panel, 2 s pause, clearing, typing over timeofAnim.
#include <gtest/gtest.h>

#include "platform/core/text_format.h"
#include "platform/ui/ui.h"
#include "scene/first_level.h"
#include "scene_test_support.h"

namespace gw {
namespace {

// 40 visible characters; the tags are formatting, not typed.
const std::string kMessage = "<b>Welcome</b> to the yard! Dig the sand, then!";

// Builds the scene with the panel hidden and "old words" in its text, so a test can tell untouched
// text from cleared text. The "write" field must stay the same as kMessage, which the tests
// compare the finished text with. The flag decides whether the conversation begins with the scene
// or waits for StartAnim.
std::string conversationScene(bool start) {
    return std::string(R"([
      {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
        {"name":"Panel","active":false,"children":[
          {"name":"Txt","components":[{"type":"Text","fields":{"text":"old words"}}]}]}]},
      {"name":"Talk","components":[{"type":"firstLevel","fields":{
        "conversationPenal1":"/Canvas/Panel","ownerTxt":"/Canvas/Panel/Txt",
        "write":"<b>Welcome</b> to the yard! Dig the sand, then!","timeofAnim":2,"start":)") +
           (start ? "true" : "false") + "}}]}]";
}

size_t shownChars(test::TestWorld& w) { return visibleLength(w.node("/Canvas/Panel/Txt")->get<Text>()->text); }

TEST(FirstLevel, TypesFortyCharactersAboutFourPointOneSecondsAfterTheStart) {
    // The timings below rest on this count: 40 characters over 2 s is 0.05 s each.
    ASSERT_EQ(visibleLength(kMessage), 40u);
    test::TestWorld w;
    w.scene("Level", conversationScene(true));
    ASSERT_TRUE(w.start());
    const double begun = w.engine->time();
    EXPECT_TRUE(w.node("/Canvas/Panel")->activeInTree());

    // Takes a time since the start and runs only what remains of it, so frame rounding does not
    // add up over the calls. The condition is never true, so the time limit alone ends the run.
    auto runTo = [&](double t) { scene_test::runUntil(w, begun + t - w.engine->time(), [] { return false; }); };
    runTo(1.95);
    EXPECT_EQ(w.node("/Canvas/Panel/Txt")->get<Text>()->text, "old words");   // still the 2 s pause
    runTo(2.05);
    EXPECT_EQ(shownChars(w), 0u);                                           // cleared for 0.1 s
    // Then typed evenly: about one character per 0.05 s.
    runTo(3.1);
    // Typing begins at 2.1 s, so 3.1 s is halfway through its 2 s: 20 of 40 characters.
    EXPECT_NEAR(static_cast<double>(shownChars(w)), 20.0, 2.0);

    ASSERT_TRUE(scene_test::runUntil(w, 3, [&] { return shownChars(w) == 40; }));
    // 2 s pause + 0.1 s cleared + 2 s typing = 4.1 s.
    EXPECT_NEAR(w.engine->time() - begun, 4.1, 0.05);
    EXPECT_EQ(w.node("/Canvas/Panel/Txt")->get<Text>()->text, kMessage);
    w.seconds(1);
    EXPECT_EQ(w.node("/Canvas/Panel/Txt")->get<Text>()->text, kMessage);
    EXPECT_TRUE(w.node("/Canvas/Panel")->activeInTree());
}

TEST(FirstLevel, WithStartUnsetWaitsForStartAnim) {
    test::TestWorld w;
    w.scene("Level", conversationScene(false));
    ASSERT_TRUE(w.start());
    // Longer than a whole conversation of 4.1 s, so one that had begun by itself would show.
    w.seconds(5);
    EXPECT_FALSE(w.node("/Canvas/Panel")->activeInTree());
    EXPECT_EQ(w.node("/Canvas/Panel/Txt")->get<Text>()->text, "old words");

    // With game time stopped the pause could not run out; StartAnim has to set the scale back to
    // 1.
    w.engine->setTimeScale(0);
    w.node("/Talk")->get<firstLevel>()->StartAnim();
    EXPECT_EQ(w.engine->timeScale(), 1.f);
    EXPECT_TRUE(w.node("/Canvas/Panel")->activeInTree());
    w.seconds(4.2);
    EXPECT_EQ(w.node("/Canvas/Panel/Txt")->get<Text>()->text, kMessage);
}

TEST(FirstLevel, StartingAgainRestartsTheTypingFromEmpty) {
    test::TestWorld w;
    w.scene("Level", conversationScene(true));
    ASSERT_TRUE(w.start());
    // 1.5 s into the typing, at 0.05 s a character, is about 30 characters.
    w.seconds(3.6);
    ASSERT_GT(shownChars(w), 20u);
    w.node("/Talk")->get<firstLevel>()->StartAnim();
    // 0.1 s into the new typing, about 2 characters; the first typing, left running, would have
    // shown all 40 by now.
    w.seconds(2.2);
    // The second conversation's typing stopped the first one and started over.
    EXPECT_LT(shownChars(w), 5u);
    w.seconds(2.1);
    EXPECT_EQ(w.node("/Canvas/Panel/Txt")->get<Text>()->text, kMessage);
}

} // namespace
} // namespace gw
