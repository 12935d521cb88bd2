// The "Keep replays" row: off until turned on, a stored 1 shows as on at the next start, and
// each click turns the stored value over with the label following.
#include <gtest/gtest.h>

#include "frontend/keep_replays.h"
#include "platform/input/pointer_input.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Clicks the row's button through PointerInput and checks the stored value together with the
// label. The button, the KeepReplays component and the label share one small canvas, so a click
// goes through onClick to Toggle, into the store and back to the text. The second test writes the
// setting to disk before the start to see it picked up.
const char* kScene = R"([
  {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Keep","components":[{"type":"Rect"},{"type":"Image"},
       {"type":"Button","fields":{"onClick":[{"target":"/Canvas/Keep","call":"KeepReplays.Toggle"}]}},
       {"type":"KeepReplays","fields":{"label":"Label"}}],
     "children":[{"name":"Label","components":[{"type":"Rect"},{"type":"Text"}]}]}]}])";

TEST(KeepReplays, OffAndUnstoredUntilClickedThenEachClickTurnsItOver) {
    test::TestWorld w;
    w.scene("GamePlay", kScene);
    ASSERT_TRUE(w.start());
    w.frame();
    Text* label = w.node("/Canvas/Keep/Label")->get<Text>();
    EXPECT_EQ(label->text, "Keep replays: Off");
    // The fallback -1 is not a value the clicks store, so getting it back shows that the key is
    // absent and not merely 0.
    EXPECT_EQ(w.engine->store().getInt(kKeepReplaysKey, -1), -1);
    for (int stored : {1, 0, 1}) {
        PointerInput(*w.engine).click(*w.node("/Canvas/Keep"));
        w.frame();
        EXPECT_EQ(w.engine->store().getInt(kKeepReplaysKey, -1), stored);
        EXPECT_EQ(label->text, stored ? "Keep replays: On" : "Keep replays: Off");
    }
}

TEST(KeepReplays, AStoredSettingShowsAtStartAndAnyOtherNonZeroValueCountsAsOn) {
    for (int value : {1, 5}) {
        test::TestWorld w;
        w.scene("GamePlay", kScene);
        {
            // The inner block ends this store's life before the engine starts on the same folder.
            SettingsStore s(w.engine->log());
            s.open(w.data);
            s.setInt(kKeepReplaysKey, value);
            s.flush();
        }
        ASSERT_TRUE(w.start());
        w.frame();
        EXPECT_EQ(w.node("/Canvas/Keep/Label")->get<Text>()->text, "Keep replays: On") << value;
        PointerInput(*w.engine).click(*w.node("/Canvas/Keep"));
        w.frame();
        // A stored 5 counts as on, so the click must store 0; arithmetic such as 1 - 5 would leave
        // -4.
        EXPECT_EQ(w.engine->store().getInt(kKeepReplaysKey, -1), 0) << value;
    }
}

} // namespace
} // namespace gw
