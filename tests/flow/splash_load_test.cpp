// The splash scene goes straight on to the main menu.
#include <gtest/gtest.h>

#include "support/test_world.h"

namespace gw {
namespace {

TEST(SplashLoad, LoadsTheMainMenuOnItsFirstFrame) {
    test::TestWorld w;
    w.scene("SplashScene", R"([{"name":"Splash","components":[{"type":"SplashLoad"}]}])");
    w.scene("MainMenu", R"([{"name":"Menu"}])");
    ASSERT_TRUE(w.start());
    EXPECT_EQ(w.engine->sceneName(), "SplashScene");
    w.frame();
    EXPECT_EQ(w.engine->sceneName(), "MainMenu");
}

} // namespace
} // namespace gw
