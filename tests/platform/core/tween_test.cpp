// Tweens as the engine runs them: start values after the delay, exact ends, 0 s tweens, the
// shortest way of rotations, unscaled time, loops, kills and destroyed owners, and tweens made
// while others run.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Each test gets its own started world with a single node at the origin, turned 10 degrees about
// y. Frames run at 60 per second here, so frame(30) is half of a one-second tween.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.scene("S", R"([{"name":"N","position":[0,0,0],"rotation":[0,10,0]}])");
        ASSERT_TRUE(w.start());
        n = w.node("/N");
    }
    test::TestWorld w;
    // Looked up from the scene, not created by the fixture. Tests that destroy the node do not
    // read through this pointer afterwards.
    Node* n = nullptr;
};

// Starts a tween of `seconds` on its own node in its first-frame hook and notes the frame it ends in.
class TweenTimer : public NodeScript {
public:
    float seconds = 0;
    float delay = 0;
    // Zero means not ended yet; the frame loop in the test below keeps running on that value.
    std::uint64_t endedInFrame = 0;
    void start() override {
        // The callback holds a Ref and checks it when it fires, so it does not reach the script
        // through a bare this pointer.
        Ref<TweenTimer> self(this);
        engine().tweens().moveLocalX(node(), 1, seconds).setDelay(delay).onComplete([self] {
            if (TweenTimer* me = self.get()) me->endedInFrame = me->engine().frameCount();
        });
    }
};

// The type and field names must match the keys in the scene JSON, which is how each case passes in
// its seconds and delay.
void registerTweenTimer(Registry& r) {
    r.add<TweenTimer>("TweenTimer").field("seconds", &TweenTimer::seconds).field("delay", &TweenTimer::delay);
}

// The expected frame is delay plus duration times the rate, rounded up to a whole frame: 33.35 s
// at 75 fps is 2501.25, so 2502. Float noise must not cost a frame: 0.1f is slightly above 0.1,
// yet at 60 fps the tween ends on frame 6, not 7. The 30 s cases would show rounding errors that
// pile up over thousands of steps.
TEST(TweenFrames, EveryDurationEndsOnTheFrameItNamesAtAnyRate) {
    struct Case { double fps; float seconds; float delay; std::uint64_t frame; };
    const std::vector<Case> cases = {
        {60, 2, 0, 120},    {60, 30, 0, 1800},  {60, 33.35f, 0, 2001}, {60, 0.1f, 0, 6}, {60, 1, 0.5f, 90},
        {50, 2, 0, 100},    {50, 30, 0, 1500},  {144, 2, 0, 288},      {144, 30, 0, 4320},
        {30, 30, 0, 900},   {24, 2, 0, 48},     {90, 30, 0, 2700},     {75, 33.35f, 0, 2502},
        {60, 2, 28, 1800},  {120, 0.35f, 0, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} fps, {} s after {} s", c.fps, c.seconds, c.delay));
        test::TestWorld w(registerTweenTimer);
        w.scene("S", R"([{"name":"T","components":[{"type":"TweenTimer","fields":{"seconds":)" +
                         fmt::format("{}", c.seconds) + R"(,"delay":)" + fmt::format("{}", c.delay) + "}}]}]");
        BootOptions o;
        o.contentDir = w.content;
        o.dataDir = w.data;
        ASSERT_TRUE(w.engine->boot(o));
        TweenTimer* timer = w.engine->findScript<TweenTimer>();
        // The loop below reads through this pointer. It gives up five frames after the expected
        // one, so a tween that does not end fails the test instead of hanging it.
        ASSERT_NE(timer, nullptr);
        while (timer->endedInFrame == 0 && w.engine->frameCount() < c.frame + 5) w.engine->frame(1.0 / c.fps);
        EXPECT_EQ(timer->endedInFrame, c.frame);
    }
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayIsOver) {
    w.engine->tweens().moveLocal(*n, Vec3(10, 0, 0), 1).setDelay(0.5f).setEase(Ease::Linear);
    w.seconds(0.25);
    n->setLocalPosition(Vec3(4, 0, 0));   // moved during the delay: the tween starts from here
    // The remaining 0.25 s of delay passes, then half of the tween: 4 + (10 - 4) * 0.5 = 7. A
    // start value read at creation would give 5 instead. The tolerance covers a frame of movement,
    // which is 0.1.
    w.seconds(0.25 + 0.5 + 1e-3);
    EXPECT_NEAR(n->localPosition().x, 7, 0.15);
    w.seconds(0.6);
    EXPECT_FLOAT_EQ(n->localPosition().x, 10);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheEndIsExact) {
    bool done = false;
    w.engine->tweens().moveLocalX(*n, 8, 1).onComplete([&] { done = true; });
    w.frame(30);   // half-way: out-quadratic gives 0.75
    EXPECT_NEAR(n->localPosition().x, 8 * 0.75, 0.05);
    EXPECT_FALSE(done);
    w.frame(30);
    EXPECT_TRUE(done);
    // Compared without tolerance: the last step has to land on the target itself, not on an eased
    // value close to it.
    EXPECT_EQ(n->localPosition().x, 8.f);
}

TEST_F(TweenTest, ZeroSecondTweenSetsItsValueInTheNextTweenPhase) {
    bool done = false;
    // Creating the tween writes nothing, even with no duration; the next frame both sets the value
    // and calls the completion.
    w.engine->tweens().moveLocalY(*n, 3, 0).onComplete([&] { done = true; });
    EXPECT_EQ(n->localPosition().y, 0.f);
    w.frame();
    EXPECT_EQ(n->localPosition().y, 3.f);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, RotationsTurnTheShortestWay) {
    // From 10 to 240 the turn is -130 and ends at 240 (= -120).
    w.engine->tweens().rotateLocal(*n, Vec3(0, 240, 0), 1).setEase(Ease::Linear);
    w.frame(30);
    // Half of -130 is -65, so the angle is -55, read back as 305. Turning the long way, by +230,
    // would show 125 here.
    EXPECT_NEAR(n->localEulerAngles().y, angle360(10 - 65), 0.5);
    w.frame(30);
    EXPECT_NEAR(n->localEulerAngles().y, 240, 1e-3);
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZero) {
    float level = 1;
    w.engine->setTimeScale(0);
    // Both tweens last 0.5 s and 0.6 s is run, so only the frozen time scale can keep the second
    // one at its start.
    w.engine->tweens().value(*n, &level, 0, 0.5f).setUnscaled();
    w.engine->tweens().moveLocalX(*n, 5, 0.5f);
    w.seconds(0.6);
    EXPECT_EQ(level, 0.f);
    EXPECT_EQ(n->localPosition().x, 0.f);
}

TEST_F(TweenTest, KilledOrOrphanedTweensEndWithoutCompleting) {
    int completions = 0;
    w.engine->tweens().moveLocalX(*n, 5, 1).onComplete([&] { ++completions; });
    w.frame(10);
    w.engine->tweens().kill(*n, false);
    w.seconds(1.2);
    EXPECT_EQ(completions, 0);
    w.engine->tweens().moveLocalX(*n, 5, 1).onComplete([&] { ++completions; });
    // The end value and the callback arrive inside this call, with no frame run in between.
    w.engine->tweens().kill(*n, true);   // completing jumps to the end
    EXPECT_EQ(n->localPosition().x, 5.f);
    EXPECT_EQ(completions, 1);
    w.engine->tweens().moveLocalX(*n, 9, 1).onComplete([&] { ++completions; });
    // The owner's tween is dropped without its callback. The 1.2 s that follow outlast its one
    // second, so a survivor would have raised the count to 2.
    w.engine->destroy(n);
    w.seconds(1.2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(w.engine->tweens().size(), 0u);
}

TEST_F(TweenTest, ATweenMadeByACompletionFirstAdvancesNextFrame) {
    float seenAtMake = -1;
    w.engine->tweens().moveLocalX(*n, 1, 0).onComplete([&] {
        w.engine->tweens().moveLocalX(*n, 2, 0);
        // Reads 1, which shows that the ending tween wrote its value before its callback and that
        // making the new one moved nothing. The initial -1 would remain if the callback had not
        // run.
        seenAtMake = n->localPosition().x;
    });
    w.frame();
    EXPECT_EQ(seenAtMake, 1.f);
    EXPECT_EQ(n->localPosition().x, 1.f);
    w.frame();
    EXPECT_EQ(n->localPosition().x, 2.f);
}

TEST_F(TweenTest, LoopsRestartFromTheStartOrSwapEnds) {
    struct Case { bool yoyo; int frames; float x; };
    // At frame 60 a restarting tween is already back at 0, while a yoyo one stands at 10 and turns
    // round. Frame 90 is half-way through the second round for both, hence 5 either way.
    const std::vector<Case> cases = {{false, 60, 0}, {false, 90, 5}, {true, 60, 10}, {true, 90, 5}, {true, 120, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("yoyo {} after {} frames", c.yoyo, c.frames));
        // The node is shared by the cases, so each must begin at 0 again.
        n->setLocalPosition(Vec3(0.f));
        w.engine->tweens().moveLocalX(*n, 10, 1).setEase(Ease::Linear).setLoops(-1, c.yoyo);
        w.frame(c.frames);
        EXPECT_NEAR(n->localPosition().x, c.x, 1e-3);
        // With -1 loops the tween would otherwise run on into the next case and write the same x.
        w.engine->tweens().kill(*n);
    }
}

TEST_F(TweenTest, ValuesBehindPointersEndWithTheirOwner) {
    float f = 0;
    Vec2 v2(0.f);
    Vec3 v3(1.f);
    w.engine->tweens().value(*n, &f, 4, 1).setEase(Ease::Linear);
    w.engine->tweens().value(*n, &v2, Vec2(2, -2), 1).setEase(Ease::Linear);
    w.engine->tweens().value(*n, &v3, Vec3(3), 1).setEase(Ease::Linear);
    w.frame(30);
    EXPECT_NEAR(f, 2, 1e-4);
    EXPECT_NEAR(v2.y, -1, 1e-4);
    EXPECT_NEAR(v3.z, 2, 1e-4);
    w.engine->destroy(n);
    // Had the tweens continued, these 30 frames would have taken the values to 4, -2 and 3. The
    // variables themselves still exist, so the half-way values can be checked.
    w.frame(30);   // the owner is gone: nothing more is written
    EXPECT_NEAR(f, 2, 1e-4);
    EXPECT_NEAR(v2.y, -1, 1e-4);
    EXPECT_NEAR(v3.z, 2, 1e-4);
    EXPECT_EQ(w.engine->tweens().size(), 0u);
}

// Making many tweens moves the list the tweens live in: builders, running actions and the tweens
// after them must not notice.
TEST_F(TweenTest, TweensMadeWhileOthersRunOrWaitKeepTheirPlace) {
    int updates = 0, completions = 0;
    TweenBuilder first = w.engine->tweens().moveLocalX(*n, 1, 0.5f);
    for (int i = 0; i < 500; ++i) w.engine->tweens().moveLocalY(*n, 1, 0.5f);
    // The builder was made before 500 more tweens were added, so it must still find its own tween
    // after the list has moved.
    first.onComplete([&] { ++completions; });   // set after the list grew
    w.engine->tweens().moveLocalZ(*n, 1, 0.5f).onUpdate([&] {
        // The post-increment limits this to the first update. The list then grows while it is
        // being walked, with this very action running.
        if (updates++ == 0)
            for (int i = 0; i < 500; ++i) w.engine->tweens().scaleX(*n, 2, 0.5f);
    });
    w.frame();
    // 1 along x, 500 along y, 1 along z and the 500 scale tweens made during the frame.
    EXPECT_EQ(w.engine->tweens().size(), 1002u);
    w.seconds(0.5);
    EXPECT_EQ(completions, 1);
    // A 0.5 s tween updates 30 times, its last frame included. The scale tweens first advance one
    // frame later and end on frame 31, the last one run here.
    EXPECT_EQ(updates, 30);
    EXPECT_EQ(n->localPosition(), Vec3(1));
    EXPECT_EQ(n->localScale().x, 2.f);
}

TEST_F(TweenTest, KillsByOwnerAndIdLeaveTheOthersRunning) {
    Node* other = w.engine->instantiate(*n);
    std::vector<TweenBuilder> made;
    // Even indices belong to n and odd ones to its copy, four each.
    for (int i = 0; i < 8; ++i) made.push_back(w.engine->tweens().moveLocalX(i % 2 ? *other : *n, 4, 1));
    EXPECT_EQ(w.engine->tweens().kill(*n), 4);   // ends half of them: the list is tidied
    w.engine->tweens().killId(made[1].id(), true);
    EXPECT_EQ(other->localPosition().x, 4.f);
    // Undoes the jump to 4 made by the completing kill, so the last tween has a known start of 0.
    // The two kills below must leave that position alone.
    other->setLocalPosition(Vec3(0.f));
    w.engine->tweens().killId(made[3].id());
    w.engine->tweens().killId(made[5].id());
    made[7].setEase(Ease::Linear);                // still found after the tidy
    made[0].setEase(Ease::Linear);                // ended: changes nothing
    w.engine->tweens().pause(*other);
    w.frame(30);
    EXPECT_EQ(other->localPosition().x, 0.f);
    // Paused frames do not count towards the tween: after resuming, it still needs its full 60
    // frames.
    w.engine->tweens().pause(*other, false);
    w.frame(30);
    EXPECT_NEAR(other->localPosition().x, 2, 1e-4);   // linear: half-way after 30 of 60 frames
    EXPECT_EQ(w.engine->tweens().activeCount(*other), 1);
    EXPECT_EQ(w.engine->tweens().activeCount(*n), 0);
}

} // namespace
} // namespace gw
