// The picture-quality row: the label names the stored quality, each click steps it down and
// wraps from low to high, and the value is in the settings store for the renderer.
#include <gtest/gtest.h>

#include "frontend/quality_setting.h"
#include "platform/input/pointer_input.h"
#include "support/test_world.h"

namespace gw {
namespace {

const char* kScene = R"([
  {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Quality","components":[{"type":"Rect"},{"type":"Image"},
       {"type":"Button","fields":{"onClick":[{"target":"/Canvas/Quality","call":"QualitySetting.NextQuality"}]}},
       {"type":"QualitySetting","fields":{"label":"Label"}}],
     "children":[{"name":"Label","components":[{"type":"Rect"},{"type":"Text"}]}]}]}])";

TEST(QualitySetting, ClicksStepTheStoredQualityDownAndWrapAroundWithTheLabelFollowing) {
    test::TestWorld w;
    w.scene("MainMenu", kScene);
    ASSERT_TRUE(w.start());
    w.frame();
    Node* row = w.node("/Canvas/Quality");
    Text* label = w.node("/Canvas/Quality/Label")->get<Text>();
    EXPECT_EQ(label->text, "Picture: Medium");   // nothing stored yet: the default
    struct Step { int stored; const char* shown; };
    const Step steps[] = {{0, "Picture: Low"}, {2, "Picture: High"}, {1, "Picture: Medium"}, {0, "Picture: Low"}};
    for (const Step& s : steps) {
        PointerInput(*w.engine).click(*row);
        w.frame();
        EXPECT_EQ(w.engine->store().getInt("Quality", -1), s.stored) << s.shown;
        EXPECT_EQ(label->text, s.shown);
    }
}

TEST(QualitySetting, AStoredValueOutsideTheLevelsReadsAsTheDefault) {
    test::TestWorld w;
    w.scene("MainMenu", kScene);
    {
        SettingsStore s(w.engine->log());
        s.open(w.data);
        s.setInt("Quality", 7);
        s.flush();
    }
    ASSERT_TRUE(w.start());
    w.frame();
    EXPECT_EQ(w.node("/Canvas/Quality/Label")->get<Text>()->text, "Picture: Medium");
}

} // namespace
} // namespace gw
