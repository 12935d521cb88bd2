// Tweens of UI components: what each shows on its way and at its end, and that they belong to
// the component's node (killed with its tweens, ended with it).
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tweens.h"
#include "support/test_world.h"

namespace gw {
namespace {

class UiTweensTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.scene("S", R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
              {"name":"Img","components":[{"type":"Rect","fields":{"position":[10,20]}},{"type":"Image","fields":{"color":[0,0,0,1],"fill":0.5}}]},
              {"name":"Txt","components":[{"type":"Rect"},{"type":"Text"}]}]}])");
        ASSERT_TRUE(w.start());
        img = w.node("/Canvas/Img")->get<Image>();
        rect = w.node("/Canvas/Img")->get<Rect>();
        txt = w.node("/Canvas/Txt")->get<Text>();
    }
    test::TestWorld w;
    Image* img = nullptr;
    Rect* rect = nullptr;
    Text* txt = nullptr;
};

TEST_F(UiTweensTest, AlphaFillAndAnchorRunFromTheirValueToTheirEnd) {
    tweenAlpha(*img, 0, 1).setEase(Ease::Linear);
    tweenFill(*img, 1.5f, 1).setEase(Ease::Linear);   // past 1: the fill stays within 0..1
    tweenAnchorPos(*rect, Vec2(30, 0), 1).setEase(Ease::Linear);
    w.frame(30);
    EXPECT_NEAR(img->alpha(), 0.5f, 1e-4);
    EXPECT_NEAR(img->fill, 1.f, 1e-4);
    EXPECT_NEAR(rect->position.x, 20.f, 1e-3);
    EXPECT_NEAR(rect->position.y, 10.f, 1e-3);
    w.frame(30);
    EXPECT_EQ(img->alpha(), 0.f);
    EXPECT_EQ(img->fill, 1.f);
    EXPECT_EQ(rect->position, Vec2(30, 0));
}

TEST_F(UiTweensTest, CountersShowThousandsAndTypedTextSkipsTags) {
    tweenCounter(*txt, 1500, 0, 2).setEase(Ease::Linear);
    w.frame(60);
    EXPECT_EQ(txt->text, "750");
    w.frame(60);
    EXPECT_EQ(txt->text, "0");
    tweenCounter(*txt, 0, 1500, 2);
    w.seconds(2.05);
    EXPECT_EQ(txt->text, "1,500");
    tweenTyping(*txt, "<b>Dig</b> sand", 1).setEase(Ease::Linear);
    w.frame(30);
    EXPECT_EQ(txt->text, "<b>Dig</b> ");   // half of the 8 visible characters
    w.frame(31);
    EXPECT_EQ(txt->text, "<b>Dig</b> sand");
}

TEST_F(UiTweensTest, TheTweensOfAComponentBelongToItsNode) {
    Node& imgNode = img->node();
    bool done = false;
    tweenAlpha(*img, 0, 1).onComplete([&] { done = true; });
    tweenFill(*img, 0, 1);
    EXPECT_EQ(w.engine->tweens().activeCount(imgNode), 2);
    w.engine->tweens().kill(imgNode, true);
    EXPECT_TRUE(done);
    EXPECT_EQ(img->alpha(), 0.f);
    EXPECT_EQ(img->fill, 0.f);
    tweenTyping(*txt, "never shown", 1);
    w.engine->destroy(&txt->node());
    w.seconds(1.2);   // the text is gone: its tween ends without writing to it
    EXPECT_EQ(w.engine->tweens().size(), 0u);
}

} // namespace
} // namespace gw
