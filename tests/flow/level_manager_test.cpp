// Level activation: the environment of the mode, the stored level's sub-tree, the test switch.
#include <gtest/gtest.h>

#include "flow/preferences.h"
#include "support/test_world.h"

namespace gw {
namespace {

// %TEST% is not JSON and must be replaced before the scene is loaded. The lists differ in length
// on purpose of the test number: 7 is the last entry of Levels but lies outside LevelsTwo, which
// has two.
const char* kScene = R"([
  {"name":"Manager","components":[{"type":"LevelManager","fields":{
     "env":"/Desert","SnowEnv":"/Snow","Levels":["/L1","/L2","/L3","/L4","/L5","/L6","/L7"],"LevelsTwo":["/M1","/M2"],
     "testLevel":%TEST%,"testLevelNum":7}}]},
  {"name":"Desert","active":false},{"name":"Snow","active":false},
  {"name":"L1","active":false},{"name":"L2","active":false},{"name":"L3","active":false},{"name":"L4","active":false},
  {"name":"L5","active":false},{"name":"L6","active":false},{"name":"L7","active":false},
  {"name":"M1","active":false},{"name":"M2","active":false}])";

// The 6 is the length of "%TEST%". Should the mark be missing from the scene, `find` gives npos
// and `replace` throws, so a scene without it cannot pass unnoticed.
std::string scene(bool test) {
    std::string s = kScene;
    s.replace(s.find("%TEST%"), 6, test ? "true" : "false");
    return s;
}

TEST(LevelManager, ModeOneBuildsTheStoredLevel) {
    test::TestWorld w;
    w.scene("GamePlay", scene(false));
    w.engine->log();
    {
        // The level is flushed to the world's data folder before the start, because the manager
        // builds its level while the scene starts.
        SettingsStore s(w.engine->log());
        s.open(w.data);
        s.setInt("level", 4);
        s.flush();
    }
    ASSERT_TRUE(w.start("", 1));
    // Levels count from 1, so the stored 4 picks the fourth entry of the list, at index 3. Its
    // neighbour is checked as well, to catch a count that is off by one.
    EXPECT_TRUE(w.node("/L4")->activeInTree());
    EXPECT_FALSE(w.node("/L3")->activeInTree());
    EXPECT_TRUE(w.node("/Snow")->activeInTree());
    EXPECT_FALSE(w.node("/Desert")->activeInTree());
    EXPECT_TRUE(w.logHas("level 4"));
}

TEST(LevelManager, TestSwitchStoresItsLevelInEitherMode) {
    test::TestWorld w;
    w.scene("GamePlay", scene(true));
    ASSERT_TRUE(w.start("", 2));
    // Mode 2 still builds from LevelsTwo with the test number: outside the list, so nothing.
    EXPECT_TRUE(w.logHas("warning: level 7 is outside LevelsTwo (2 entries)"));
    EXPECT_TRUE(w.logHas("levelTwo 1"));
    // The test number goes into the level of mode 1 even though this start was in mode 2, whose
    // own level stays at 1.
    EXPECT_EQ(Preferences::Instance().Level(), 7);
    // The same world starts again in mode 1, where 7 is within the list, so the level is now
    // built.
    ASSERT_TRUE(w.start("", 1));
    EXPECT_TRUE(w.node("/L7")->activeInTree());
    // Reads the settings file itself, which shows that the number reached the disk and not just
    // the preferences in memory.
    EXPECT_EQ(SettingsStore::readFile(w.data / "settings.json")->ints.at("level"), 7);
}

TEST(LevelManager, ModeZeroBuildsNothing) {
    test::TestWorld w;
    w.scene("GamePlay", scene(false));
    ASSERT_TRUE(w.start("", 0));
    // One node from each level list and both environments: without a mode, none of them may come
    // on.
    for (auto* p : {"/L1", "/M1", "/Snow", "/Desert"}) EXPECT_FALSE(w.node(p)->activeInTree()) << p;
}

} // namespace
} // namespace gw
