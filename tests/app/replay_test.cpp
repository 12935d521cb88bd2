/*
 * Records one headless demo level and plays it back through the same command entry points a user
 * would run, checking the exit code and the last output line. The suite setup writes the recording
 * once, and the tests share it, so a test that needs damaged bytes or other content makes its own
 * copy in the suite's folder. Tampering is checked both in the input events, which playback must
 * notice, and in the file structure, which must be refused.
 */
#include "app/replay.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/demo.h"
#include "platform/input/replay_format.h"
#include "support/test_world.h"

namespace gw::app {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = 0;
    std::string last;       // the last line written
};

// The pointers in argv point into args, which is taken by value, so the strings stay alive and
// writable until the command returns. If the command writes nothing, last stays empty.
template <class Command> Outcome runCommand(Command command, std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out;
    Outcome o;
    o.code = command(static_cast<int>(argv.size()), argv.data(), out);
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) o.last = l;
    return o;
}

std::string readBytes(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const fs::path& f, const std::string& bytes) {
    std::ofstream out(f, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A replay of the shipped demo's mode 1 level 2, recorded once for the whole suite.
class DemoReplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = test::freshDir("replay");
        // Only stores the outcome; the first test asserts that the recording succeeded.
        recorded_ = runCommand(demo, {"groundwork", "demo", "--headless", "--content", GW_CONTENT_DIR, "--level", "1:2",
                                      "--record", file().string()});
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    static fs::path file() { return dir_ / "level.gwr"; }

    Outcome replay(const fs::path& f) {
        // The qualified name is needed because, inside this class, plain replay means the member
        // function.
        return runCommand(gw::app::replay, {"groundwork", "replay", f.string(), "--headless", "--content", GW_CONTENT_DIR});
    }

    static inline fs::path dir_;
    static inline Outcome recorded_;
};

TEST_F(DemoReplay, TheRecordedLevelPlaysBackToTheSameState) {
    ASSERT_EQ(recorded_.code, 0) << recorded_.last;
    auto read = readReplay(file());
    ASSERT_TRUE(read.replay) << read.error;
    Outcome o = replay(file());
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.last, "replay: match (" + std::to_string(read.replay->frames.size()) + " frames)");
}

// Changing the value of one axis input the demo player gave is caught at the next checkpoint.
TEST_F(DemoReplay, OneEditedInputByteIsCaughtAtTheNextSecond) {
    std::string bytes = readBytes(file());
    auto read = parseReplay(bytes, "level");
    ASSERT_TRUE(read.replay) << read.error;
    const auto& frames = read.replay->frames;
    std::optional<ReplayEventAt> edited;
    for (auto& at : replayEventOffsets(bytes))
        if (at.event.kind == ReplayEventKind::Axis && at.event.inFrame && at.event.value != 0) {
            edited = at;
            break;
        }
    ASSERT_TRUE(edited) << "the level's plan holds an axis";
    // Tag, the name's id (a varint), then the value: its last byte holds the sign.
    std::size_t value = edited->offset + 1;
    while (static_cast<unsigned char>(bytes[value]) & 0x80) ++value;
    // The loop stops on the varint's last byte, the one with its top bit clear, so one more step
    // reaches the value's first byte.
    ++value;
    // Flips the top bit of the value's fourth byte and so only its sign. The search above skips
    // zero values, where a changed sign would make no real difference.
    bytes[value + 3] = static_cast<char>(bytes[value + 3] ^ 0x80);
    fs::path changed = dir_ / "edited.gwr";
    writeBytes(changed, bytes);

    // Starts from the closing check, which applies when no frame from the edited one onward
    // carries a check of its own.
    std::uint32_t second = read.replay->end.second;
    for (std::size_t i = edited->frame; i < frames.size(); ++i)
        if (frames[i].check) {
            second = frames[i].check->second;
            break;
        }
    Outcome o = replay(changed);
    EXPECT_EQ(o.code, 1);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the differing path open.
    EXPECT_EQ(o.last.rfind("replay: differs at " + std::to_string(second) + " s: /", 0), 0u) << o.last;
}

TEST_F(DemoReplay, DamagedFilesAreRefusedWithOneLine) {
    std::string bytes = readBytes(file());
    std::string label = file().string();
    struct Case {
        const char* what;
        std::string bytes;
        std::string line;
    };
    std::string otherVersion = bytes;
    // Byte 8 comes right after the eight-character signature that the "not a replay" case alters.
    otherVersion[8] = 2;
    std::vector<Case> cases = {
        {"cut in a frame's records", bytes.substr(0, bytes.size() / 2), " is truncated after "},
        {"without its end", bytes.substr(0, bytes.size() - 1), " is truncated after "},
        {"another format version", otherVersion, " is replay format 2; this build plays format 1"},
        {"not a replay", "GWREPLAX" + bytes.substr(8), " is not a replay file"},
        {"empty", "", " is not a replay file"},
    };
    for (auto& c : cases) {
        fs::path f = dir_ / "damaged.gwr";
        writeBytes(f, c.bytes);
        Outcome o = replay(f);
        EXPECT_EQ(o.code, 1) << c.what;
        EXPECT_EQ(o.last.rfind("replay: " + f.string() + c.line, 0), 0u) << c.what << ": " << o.last;
    }
}

TEST_F(DemoReplay, AReplayOfOtherContentIsRefused) {
    fs::path content = dir_ / "content";
    fs::copy(GW_CONTENT_DIR, content, fs::copy_options::recursive);
    // An extra newline leaves the JSON's meaning unchanged, so the refusal must come from
    // comparing the content's bytes. Working on a copy keeps the real content folder untouched.
    std::ofstream(content / "scenes.json", std::ios::app) << "\n";
    Outcome o = runCommand(gw::app::replay, {"groundwork", "replay", file().string(), "--headless", "--content", content.string()});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.last.rfind("replay: " + file().string() + " was recorded with other content (", 0), 0u) << o.last;
}

} // namespace
} // namespace gw::app
