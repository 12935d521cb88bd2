// Audio settings: the first run, stored volumes, sliders heard at once, save, reset and close.
#include <gtest/gtest.h>

#include <optional>

#include "frontend/settings.h"
#include "support/test_world.h"
#include "platform/ads/ad_service.h"

namespace gw {
namespace {

// Volumes and sliders are authored at 0.5, so a 1 or a stored value found later must have been
// written by the component. The settings panel starts active and Title inactive, the reverse of
// what closing leaves behind.
const char* kScene = R"([
  {"name":"Audio","children":[
    {"name":"Music","components":[{"type":"AudioSource","fields":{"clip":"music","volume":0.5}}]},
    {"name":"Horn","components":[{"type":"AudioSource","fields":{"clip":"horn","volume":0.5}}]},
    {"name":"Later","active":false,"components":[{"type":"AudioSource","fields":{"volume":0.5}}]}]},
  {"name":"Title","active":false},
  {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Settings","components":[{"type":"Rect"},{"type":"Settings","fields":{"menuPanel":"/Title",
       "settingsPanel":"/Canvas/Settings","bgMusic":"MusicSlider","Sound":"SoundSlider","bgSource":"/Audio/Music"}}],
     "children":[
       {"name":"MusicSlider","components":[{"type":"Rect"},{"type":"Slider","fields":{"value":0.5}}]},
       {"name":"SoundSlider","components":[{"type":"Rect"},{"type":"Slider","fields":{"value":0.5}}]}]}]}])";

struct World {
    test::TestWorld w;
    // Passing a pair imitates a later run: music volume first, sound volume second. "First" is
    // stored along with them, because without it the component would take the run for the first
    // one and put full volumes in their place.
    explicit World(std::optional<std::pair<float, float>> stored = std::nullopt) {
        w.scene("MainMenu", kScene);
        if (stored) {
            SettingsStore s(w.engine->log());
            s.open(w.data);
            s.setInt("First", 1);
            s.setFloat("bgMusic", stored->first);
            s.setFloat("Sound", stored->second);
            s.flush();
        }
        EXPECT_TRUE(w.start());
    }
    Settings& settings() { return *w.node("/Canvas/Settings")->get<Settings>(); }
    Slider& slider(const char* name) { return *w.node(std::string("/Canvas/Settings/") + name)->get<Slider>(); }
    float volume(const char* path) { return w.node(path)->get<AudioSource>()->volume; }
    SettingsStore& store() { return w.engine->store(); }
};

TEST(Settings, FirstRunStoresFullVolumes) {
    World world;
    EXPECT_EQ(world.store().getInt("First", 0), 1);
    // The fallback of -1 is no valid volume, so a key that was never stored fails here instead of
    // passing by its default.
    EXPECT_FLOAT_EQ(world.store().getFloat("bgMusic", -1), 1);
    EXPECT_FLOAT_EQ(world.store().getFloat("Sound", -1), 1);
    EXPECT_FLOAT_EQ(world.slider("MusicSlider").value, 1);
    EXPECT_FLOAT_EQ(world.slider("SoundSlider").value, 1);
    EXPECT_FLOAT_EQ(world.volume("/Audio/Horn"), 1);
    auto disk = SettingsStore::readFile(world.w.data / "settings.json");
    EXPECT_TRUE(!disk || !disk->ints.count("First"));   // written without a flush
}

TEST(Settings, LaterRunsStartFromTheStoredValues) {
    // Zero is a deliberate choice for the music: a muted volume has to survive the restart and not
    // be taken for a missing value.
    World world(std::pair{0.0f, 0.25f});
    EXPECT_FLOAT_EQ(world.slider("MusicSlider").value, 0);
    EXPECT_FLOAT_EQ(world.slider("SoundSlider").value, 0.25f);
    EXPECT_FLOAT_EQ(world.volume("/Audio/Music"), 0);   // the music player is one of the sounds, set last
    EXPECT_FLOAT_EQ(world.volume("/Audio/Horn"), 0.25f);
    EXPECT_FLOAT_EQ(world.volume("/Audio/Later"), 0.5f);   // not gathered: inactive at the first frame
}

TEST(Settings, MovedSlidersAreHeardAtOnceButStoredOnlyBySave) {
    World world(std::pair{0.5f, 0.5f});
    world.slider("MusicSlider").setValue(0.9f);
    world.slider("SoundSlider").setValue(0.1f);
    // The frame carries the slider values to the sources. The stored volumes must still be the 0.5
    // from before until SaveSettings copies both sliders into the store.
    world.w.frame();
    EXPECT_FLOAT_EQ(world.volume("/Audio/Music"), 0.9f);
    EXPECT_FLOAT_EQ(world.volume("/Audio/Horn"), 0.1f);
    EXPECT_FLOAT_EQ(world.store().getFloat("bgMusic", -1), 0.5f);
    world.settings().SaveSettings();
    EXPECT_FLOAT_EQ(world.store().getFloat("bgMusic", -1), 0.9f);
    EXPECT_FLOAT_EQ(world.store().getFloat("Sound", -1), 0.1f);
}

TEST(Settings, ResetStoresFullVolumesAtOnce) {
    World world(std::pair{0.2f, 0.3f});
    // No frame runs between the reset and the checks, so the store, the sliders and the sources
    // all have to change within this call. The horn, for example, goes from 0.3 to 1.
    world.settings().ResetSettings();
    EXPECT_FLOAT_EQ(world.store().getFloat("bgMusic", -1), 1);
    EXPECT_FLOAT_EQ(world.store().getFloat("Sound", -1), 1);
    EXPECT_FLOAT_EQ(world.slider("MusicSlider").value, 1);
    EXPECT_FLOAT_EQ(world.volume("/Audio/Horn"), 1);
}

TEST(Settings, CloseSavesShowsTheMenuAndRestoresTime) {
    World world(std::pair{0.2f, 0.3f});
    world.slider("SoundSlider").setValue(0.7f);
    // A time scale of 0 is a paused game; closing has to bring it back to 1, or play would stay
    // frozen behind the menu.
    world.w.engine->setTimeScale(0);
    world.settings().CloseSettings();
    EXPECT_FALSE(world.w.node("/Canvas/Settings")->activeSelf());
    EXPECT_TRUE(world.w.node("/Title")->activeSelf());
    // The moved slider is stored although SaveSettings was not called here, so closing does the
    // saving itself.
    EXPECT_FLOAT_EQ(world.store().getFloat("Sound", -1), 0.7f);
    EXPECT_FLOAT_EQ(world.w.engine->timeScale(), 1);
    EXPECT_EQ(world.w.engine->system<Ads>().calls("hideBottomLeftBanner"), 1);
}

} // namespace
} // namespace gw
