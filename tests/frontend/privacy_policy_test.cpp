// The consent screen: shown until "agreed" is exactly 1, then passed straight on.
#include <gtest/gtest.h>

#include <optional>

#include "frontend/privacy_policy.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Boots the engine on a site holding the consent scene and SplashScene. The stored answer is
// flushed to disk first, because the component decides on creation and would miss a value set
// after boot.
struct World {
    test::TestWorld w;
    explicit World(std::optional<int> agreed) {
        w.scene("Consent", R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
            {"name":"Consent","components":[{"type":"Rect"},{"type":"PrivacyPolicy"}]}]}])");
        w.scene("SplashScene", R"([{"name":"Splash"}])");
        // An empty optional leaves the key out altogether, a different case from a stored 0.
        if (agreed) {
            SettingsStore s(w.engine->log());
            s.open(w.data);
            s.setInt("agreed", *agreed);
            s.flush();
        }
        BootOptions o;
        o.contentDir = w.content;
        o.dataDir = w.data;
        // EXPECT rather than ASSERT, as the fatal macros return from the function and do not
        // compile in a constructor.
        EXPECT_TRUE(w.engine->boot(o));
    }
    Node* screen() { return w.node("/Canvas/Consent"); }
    PrivacyPolicy& consent() { return *screen()->get<PrivacyPolicy>(); }
};

TEST(PrivacyPolicy, OnlyAnAgreedOfOnePassesOn) {
    for (std::optional<int> agreed : {std::optional<int>(), std::optional<int>(0), std::optional<int>(2), std::optional<int>(-1)}) {
        World world(agreed);
        EXPECT_TRUE(world.screen()->activeSelf());   // decided on creation, before any frame
        world.w.frame(3);
        EXPECT_EQ(world.w.engine->sceneName(), "Consent");
    }
    World agreed(1);
    EXPECT_FALSE(agreed.screen()->activeSelf());
    agreed.w.frame();
    EXPECT_EQ(agreed.w.engine->sceneName(), "SplashScene");
}

TEST(PrivacyPolicy, PolicyLinkKeepsTheScreenAndCloseStoresNothing) {
    World world(std::nullopt);
    world.w.frame();
    for (int i = 0; i < 3; ++i) world.consent().PrivacyBtn();
    world.w.frame(2);
    EXPECT_EQ(world.w.engine->links().size(), 3u);
    EXPECT_EQ(world.w.engine->sceneName(), "Consent");
    world.consent().CloseApp();
    EXPECT_TRUE(world.w.engine->quitRequested());
    // Asking for the key itself tells an unwritten answer from a stored 0, which getInt with a
    // default of 0 would not.
    EXPECT_FALSE(world.w.engine->store().hasKey("agreed"));
}

TEST(PrivacyPolicy, AgreeStoresAndGoesOn) {
    World world(0);
    world.w.frame();
    world.consent().Agree();
    // The answer is readable straight after the call, while the scene is looked at only once a
    // frame has run.
    EXPECT_EQ(world.w.engine->store().getInt("agreed", 0), 1);
    world.w.frame();
    EXPECT_EQ(world.w.engine->sceneName(), "SplashScene");
}

} // namespace
} // namespace gw
