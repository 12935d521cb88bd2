// The window in the background: the game and its sound pause, and come back as they were.
#include <gtest/gtest.h>

#include "platform/input/focus_pause.h"
#include "support/test_world.h"

namespace gw {
namespace {

TEST(FocusPause, LeavingPausesTimeAndSoundAndReturningRestoresThem) {
    test::TestWorld w;
    w.scene("S", "[]");
    ASSERT_TRUE(w.start());
    w.engine->setTimeScale(0.5f);
    FocusPause focus;
    focus.leave(*w.engine, false);
    focus.leave(*w.engine, false);          // a second loss changes nothing
    EXPECT_EQ(w.engine->timeScale(), 0.f);
    EXPECT_TRUE(w.engine->audioPaused());
    double before = w.engine->time();
    w.frame(10);
    EXPECT_EQ(w.engine->time(), before);
    focus.comeBack(*w.engine);
    EXPECT_EQ(w.engine->timeScale(), 0.5f);
    EXPECT_FALSE(w.engine->audioPaused());
    focus.comeBack(*w.engine);              // nothing to restore twice
    EXPECT_EQ(w.engine->timeScale(), 0.5f);

    // A game that had paused its own audio keeps it paused on return.
    w.engine->setAudioPause(true);
    focus.leave(*w.engine, false);
    focus.comeBack(*w.engine);
    EXPECT_TRUE(w.engine->audioPaused());
}

TEST(FocusPause, GoingToTheBackgroundWritesTheSettings) {
    test::TestWorld w;
    w.scene("S", "[]");
    ASSERT_TRUE(w.start());
    w.engine->store().setInt("Tutorial", 1);
    FocusPause focus;
    focus.leave(*w.engine, false);
    EXPECT_TRUE(w.engine->store().hasUnflushedChanges());
    focus.leave(*w.engine, true);
    EXPECT_FALSE(w.engine->store().hasUnflushedChanges());
    auto saved = SettingsStore::readFile(w.data / "settings.json");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->ints.at("Tutorial"), 1);
}

} // namespace
} // namespace gw
