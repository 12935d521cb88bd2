// The concrete mixer: the turning drum and the Unload button that offers the pump button.
#include <gtest/gtest.h>

#include "tasks/mixture.h"
#include "tasks/task_world.h"

namespace gw {
namespace {

const char* kMixer = R"(
  {"name":"Mixer","components":[{"type":"Mixture","fields":{"pumpBtn":"/PumpButton","rotatePart":"Drum",
     "btnUnlod":"/UnloadButton","fillingParticles":"Flow"}}],
   "children":[{"name":"Drum"},{"name":"Flow","active":false}]},
  {"name":"PumpButton","active":false},{"name":"UnloadButton"})";

struct Mixer : test::TaskWorld {
    Mixer() {
        taskScene(kMixer);
        EXPECT_TRUE(start("", 1));
    }
    float drum() const { return node("/Mixer/Drum")->localEulerAngles().x; }
};

TEST(MixtureTask, TheDrumTurnsOnGameTime) {
    Mixer w;
    float before = w.drum();
    w.frame(60);
    EXPECT_NEAR(wrapAngle(w.drum() - before), 50, 0.01);
    w.engine->setTimeScale(0);
    before = w.drum();
    w.frame(60);
    EXPECT_FLOAT_EQ(w.drum(), before);
}

TEST(MixtureTask, UnloadingOffersThePumpButtonThreeSecondsLater) {
    Mixer w;
    w.script<Mixture>("/Mixer").UnloadMixture();
    EXPECT_FALSE(w.node("/UnloadButton")->activeSelf());
    EXPECT_TRUE(w.node("/Mixer/Flow")->activeSelf());
    w.seconds(2.95);
    EXPECT_FALSE(w.node("/PumpButton")->activeSelf());
    EXPECT_TRUE(w.missionUI().briefings.empty());
    w.seconds(0.1);
    EXPECT_TRUE(w.node("/PumpButton")->activeSelf());
    EXPECT_EQ(w.missionUI().briefings, std::vector<std::string>{"Tap on button to open concrete pump"});
}

} // namespace
} // namespace gw
