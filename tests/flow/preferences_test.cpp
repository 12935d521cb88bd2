// The progress store: defaults, every change written and flushed at once, reset.
#include <gtest/gtest.h>

#include "flow/preferences.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Checks progress values both through Preferences and in the settings file. The fixture starts the
// engine on an empty scene before each test, and disk() reads the file anew, so it shows what was
// flushed and not what is only in memory. It dereferences the result unchecked, so the file must
// be readable by the time a test calls it.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.scene("S", "[]");
        ASSERT_TRUE(w.start());
    }
    SettingsStore::Snapshot disk() { return *SettingsStore::readFile(w.data / "settings.json"); }
    test::TestWorld w;
};

TEST_F(PreferencesTest, FirstRunReadsTheDefaults) {
    Preferences& p = Preferences::Instance();
    EXPECT_EQ(p.Level(), 1);
    EXPECT_EQ(p.LevelTwo(), 1);
    EXPECT_EQ(p.LevelUnlock(), 1);
    EXPECT_EQ(p.LevelUnlockTwo(), 1);
    EXPECT_EQ(p.RateUs(), 1);
    EXPECT_EQ(p.SwordSelected(), 1);
    EXPECT_EQ(p.Control(), 1);
    EXPECT_EQ(p.Score(), 0);
    EXPECT_EQ(p.Sword1Unlock(), 0);
    EXPECT_EQ(p.Sword2Unlock(), 0);
}

TEST_F(PreferencesTest, ASetterWritesAllTenKeysAndFlushes) {
    w.engine->store().setFloat("Sound", 0.5f);   // another Part's unflushed key goes out with the flush
    // One changed value writes the whole set: level and rateUs reach the disk at their default 1,
    // though neither was set.
    Preferences::Instance().setLevelTwo(4);
    auto d = disk();
    EXPECT_EQ(d.ints.size(), 10u);
    EXPECT_EQ(d.ints.at("levelTwo"), 4);
    EXPECT_EQ(d.ints.at("level"), 1);
    EXPECT_EQ(d.ints.at("rateUs"), 1);
    EXPECT_EQ(d.floats.at("Sound"), 0.5f);
}

TEST_F(PreferencesTest, ValuesSurviveAnAbruptEnd) {
    Preferences::Instance().setLevelUnlock(6);
    // Ends the run abruptly, so the 6 can only come back if the setter itself had flushed it.
    w.engine->shutdown(false);
    ASSERT_TRUE(w.start());
    EXPECT_EQ(Preferences::Instance().LevelUnlock(), 6);
}

TEST_F(PreferencesTest, ResetErasesEveryKey) {
    // This key is not one of the Preferences values, so its loss shows that Reset clears the whole
    // store.
    w.engine->store().setInt("agreed", 1);
    Preferences::Instance().setLevel(7);
    Preferences::Instance().Reset();
    EXPECT_EQ(Preferences::Instance().Level(), 1);
    EXPECT_TRUE(disk().ints.empty());
    EXPECT_FALSE(w.engine->store().hasKey("agreed"));
}

} // namespace
} // namespace gw
