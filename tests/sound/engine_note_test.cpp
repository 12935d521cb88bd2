// The engine note: idle, load and full; the rev when the throttle opens; the fall-off on release.
#include <gtest/gtest.h>

#include "sound/engine_note.h"

namespace gw {
namespace {

// Steps the note at 60 fps for `seconds` with fixed controls.
void run(EngineNote& n, double seconds, float throttle, float speed, float work = 0) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) n.step(1.f / 60.f, throttle, speed, work);
}

TEST(EngineNote, PitchAndLevelRiseFromIdleThroughLoadToFullForEveryVoice) {
    for (EngineKind kind : {EngineKind::Diesel, EngineKind::Light, EngineKind::Truck}) {
        EngineNote idle(kind), load(kind), full(kind);
        run(idle, 3, 0, 0);
        run(load, 3, 0, 0, 1);                 // standing, the hydraulics at work
        run(full, 3, 1, 1);
        EXPECT_NEAR(idle.pitch(), 1.f, 0.01f);
        EXPECT_GT(load.pitch(), idle.pitch() + 0.2f);
        EXPECT_GT(full.pitch(), load.pitch() + 0.2f);
        EXPECT_GT(load.level(), idle.level());
        EXPECT_GT(full.level(), load.level());
        EXPECT_NEAR(full.pitch(), full.voice().fullPitch, 0.05f);
    }
}

TEST(EngineNote, OpeningTheThrottleRevsPastTheSettledNoteAndReleaseFallsOffSlowly) {
    EngineNote n(EngineKind::Diesel);
    run(n, 1, 0, 0);
    float idle = n.pitch();
    float top = 0;
    for (int i = 0; i < 60; ++i) {
        n.step(1.f / 60.f, 1, 0.5f, 0);
        top = std::max(top, n.pitch());
    }
    run(n, 3, 1, 0.5f);
    float settled = n.pitch();
    EXPECT_GT(top, settled + 0.1f);            // the rev
    run(n, 0.2, 0, 0.5f);
    EXPECT_GT(n.pitch(), idle + 0.6f * (settled - idle));   // released: still high a moment later
    run(n, 4, 0, 0);
    EXPECT_NEAR(n.pitch(), idle, 0.05f);       // ... and back at idle in a few seconds
    // A throttle held open revs once, not again every frame.
    EngineNote held(EngineKind::Diesel);
    run(held, 4, 1, 0.5f);
    EXPECT_NEAR(held.pitch(), settled, 0.02f);
}

} // namespace
} // namespace gw
