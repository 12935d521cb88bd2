/*
 * Writes replays with ReplayWriter, reads them back with parseReplay and checks that nothing is
 * lost and that damaged bytes are refused. The sample builder keeps its header, frames and lengths
 * beside the bytes, so one test can compare them field by field while another cuts the same bytes
 * short. A frame's events are written first, then frame() closes it with its length, an optional
 * checkpoint follows, and end() finishes the replay. A refused replay comes back without a value
 * and with an error that carries the name given to the parser.
 */
#include "platform/input/replay_format.h"

#include <gtest/gtest.h>

namespace gw {
namespace {

using K = ReplayEventKind;

// Fields that a kind of event does not need keep their empty or zero defaults, so the same events
// can serve as input to the writer and as the expected result.
ReplayEvent ev(K kind, bool inFrame, std::string name = "", std::string other = "", int id = 0, Vec2 p = Vec2(0.f), float v = 0) {
    ReplayEvent e;
    e.kind = kind;
    e.inFrame = inFrame;
    e.name = std::move(name);
    e.other = std::move(other);
    e.id = id;
    e.point = p;
    e.value = v;
    return e;
}

// Every kind of input, with names used twice (defined once), over frames of two lengths.
struct Written {
    ReplayHeader header;
    std::vector<std::vector<ReplayEvent>> frames;
    // Runs parallel to frames: lengths[i] is the duration of frames[i], so both must have the same
    // number of entries.
    std::vector<double> lengths;
    std::string bytes;
};

Written writeSample() {
    Written w;
    w.header.content = "00112233aabbccdd";
    w.header.seed = 77;
    w.header.kind = "play";
    w.header.scene = "GamePlay";
    w.header.mode = 2;
    w.header.screenWidth = 2400;
    w.header.screenHeight = 1080;
    w.header.screenScale = 1.1f;
    w.header.settings = "{\"level\": 3}";
    w.frames = {
        {ev(K::Axis, false, "Throttle", "", 0, Vec2(0.f), 0.75f), ev(K::Press, true, "/UI/Hold"), ev(K::Release, true, "/UI/Hold")},
        {},
        {ev(K::Click, false, "/UI/Pause"), ev(K::Tap, true, "/Levels/L1/Truck"), ev(K::Drag, true, "/UI/Load", "/UI/Slot"),
         ev(K::Activate, false, "/Levels/L1/Demo")},
        {ev(K::FingerDown, false, "", "", 1, Vec2(10.5f, 900.25f)), ev(K::FingerMove, false, "", "", 1, Vec2(12.f, 880.f)),
         ev(K::FingerUp, false, "", "", 1, Vec2(12.f, 880.f)), ev(K::FingersCancelled, false),
         ev(K::Wheel, false, "", "", 0, Vec2(5.f, 6.f), -2.f)},
        {ev(K::Key, false, "w", "", 1), ev(K::Key, false, "w", "", 0), ev(K::PadAxis, false, "", "", 2, Vec2(0.f), -0.5f),
         ev(K::PadButton, false, "", "", 3, Vec2(0.f), 1.f), ev(K::DevicesReleased, false), ev(K::Focus, false, "", "", 2),
         ev(K::Axis, false, "Throttle", "", 0, Vec2(0.f), 0.f)},
    };
    // The lengths repeat, change, repeat and change back, so both a frame as long as the one
    // before and a frame of a new length are covered.
    w.lengths = {1.0 / 60, 1.0 / 60, 0.0213, 0.0213, 1.0 / 60};
    ReplayWriter writer(w.header);
    // The changed list holds the first and the last index of 300 nodes, neighbours, a wide gap
    // from 1 to 200, and 65535, the largest 16-bit value.
    ReplayCheckpoint c{1, 0xfeedface12345678ull, 300, {{0, 7}, {1, 8}, {200, 9}, {299, 65535}}};
    for (std::size_t i = 0; i < w.frames.size(); ++i) {
        for (auto& e : w.frames[i]) writer.event(e);
        writer.frame(w.lengths[i]);
        // Written after the frame with index 2 is closed, so the reader has to attach it to that
        // frame and to no other.
        if (i == 2) writer.checkpoint(c);
    }
    writer.end(w.frames.size(), ReplayCheckpoint{2, 42, 301, {}});
    w.bytes = writer.bytes();
    return w;
}

TEST(ReplayFormat, ReadsBackEveryInputFrameLengthAndCheckpoint) {
    Written w = writeSample();
    ReplayRead read = parseReplay(w.bytes, "sample");
    // Stops the test here if parsing failed, since the next line dereferences the result.
    ASSERT_TRUE(read.replay) << read.error;
    const Replay& r = *read.replay;
    EXPECT_EQ(r.header.content, w.header.content);
    EXPECT_EQ(r.header.seed, 77u);
    EXPECT_EQ(r.header.scene, "GamePlay");
    EXPECT_EQ(r.header.mode, 2);
    EXPECT_EQ(r.header.screenScale, 1.1f);
    EXPECT_EQ(r.header.settings, w.header.settings);
    ASSERT_EQ(r.frames.size(), w.frames.size());
    for (std::size_t i = 0; i < w.frames.size(); ++i) {
        // Compared exactly, not within a tolerance: a length that came back slightly off would
        // make playback advance time differently from the recording.
        EXPECT_EQ(r.frames[i].seconds, w.lengths[i]) << i;
        EXPECT_EQ(r.frames[i].events, w.frames[i]) << i;
        EXPECT_EQ(r.frames[i].check.has_value(), i == 2) << i;
    }
    const ReplayCheckpoint& c = *r.frames[2].check;
    EXPECT_EQ(c.hash, 0xfeedface12345678ull);
    EXPECT_EQ(c.nodeCount, 300u);
    EXPECT_EQ(c.changed, (std::vector<std::pair<std::uint32_t, std::uint16_t>>{{0, 7}, {1, 8}, {200, 9}, {299, 65535}}));
    EXPECT_EQ(r.end.second, 2u);
    EXPECT_EQ(r.end.nodeCount, 301u);
}

// Every cut of the file is refused with one line, never read as a shorter replay.
TEST(ReplayFormat, EveryTruncationIsRefused) {
    std::string bytes = writeSample().bytes;
    // Runs from the empty string to one byte short of the whole; the full length is left out
    // because it is valid.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        ReplayRead read = parseReplay(bytes.substr(0, n), "cut");
        ASSERT_FALSE(read.replay) << n;
        EXPECT_EQ(read.error.find('\n'), std::string::npos);
        // Cuts of up to 9 bytes need only be refused with a one-line error; the truncation wording
        // is required from 10 bytes on.
        if (n > 9) {
            EXPECT_NE(read.error.find("cut is truncated after "), std::string::npos) << n << ": " << read.error;
        }
    }
}

// A checkpoint claiming billions of nodes would have the playback allocate a table for them.
TEST(ReplayFormat, AnImplausibleNodeCountIsDamage) {
    ReplayWriter writer{ReplayHeader()};
    writer.frame(1.0 / 60);
    // The count still fits in 32 bits, so reading the number succeeds and the parser has to judge
    // its size.
    writer.end(1, ReplayCheckpoint{0, 1, 4000000000u, {}});
    ReplayRead read = parseReplay(writer.bytes(), "big");
    EXPECT_FALSE(read.replay);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // error begins with the name and the word damaged.
    EXPECT_EQ(read.error.rfind("big is damaged at byte ", 0), 0u) << read.error;
}

TEST(ReplayFormat, AnHourOfEvenFramesTakesAByteAFrame) {
    ReplayHeader h;
    ReplayWriter writer(h);
    // That is 216000 frames. The limit of 220000 leaves about 4000 bytes for the header and the
    // first length, so even two bytes a frame would fail.
    for (int i = 0; i < 60 * 60 * 60; ++i) writer.frame(1.0 / 60);
    // One byte a frame of an unchanged length: the frames of an hour take about 216 kB.
    EXPECT_LT(writer.bytes().size(), 220000u);
}

} // namespace
} // namespace gw
