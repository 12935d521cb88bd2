/*
 * Tests the demo command from the outside: runCommand() hands it an argument list as a shell would
 * and collects the exit code and printed lines, which the tests compare with what a small fixture
 * of levels should give. Exit code 0 stands for all requested levels completed, 1 for at least one
 * not completed, and 2 for refused arguments. The last test leaves the command aside and calls
 * runDemo() on its own engine, because the per-frame hook is set through the options struct.
 */
#include "app/demo.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_types.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/settings_store.h"

namespace gw::app {
namespace {

namespace fs = std::filesystem;

// Mode 1: level 1 opens with a 10 s cut-scene and its plan completes it; level 2's plan gives up;
// levels 3-10 have no demo player; level 11 is free play counting two clicks. Mode 2: level 1 only.
const fs::path kFixture = fs::path(GW_TEST_DIR) / "app" / "demo_fixture";

struct Outcome {
    int code = 0;
    std::vector<std::string> lines;
};

// Takes args by value because argv needs writable strings that live through the call. The pointers
// in argv point into args, so args must not change once the loop has filled argv. Program name,
// subcommand and fixture folder come first, then the test's own arguments.
Outcome runCommand(std::vector<std::string> args) {
    args.insert(args.begin(), {"groundwork", "demo", "--headless", "--content", kFixture.string()});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out;
    Outcome o;
    o.code = demo(static_cast<int>(argv.size()), argv.data(), out);
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) o.lines.push_back(l);
    return o;
}

double secondsIn(const std::string& line) {
    auto at = line.find(" in ");
    // Skips the four characters of " in "; atof then stops at the first character after the
    // number. A line without a time gives -1, which cannot pass for a real duration.
    return at == std::string::npos ? -1 : std::atof(line.c_str() + at + 4);
}

TEST(DemoCommand, PlaysALevelAfterItsCutSceneAndExitsZeroWhenItCompletes) {
    Outcome o = runCommand({"--level", "1:1"});
    EXPECT_EQ(o.code, 0);
    // ASSERT, not EXPECT: the next line indexes lines[0], which must not happen on an empty list.
    ASSERT_EQ(o.lines.size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this is a starts-with test
    // that leaves the time free.
    EXPECT_EQ(o.lines[0].rfind("mode 1 level 1: complete in ", 0), 0u) << o.lines[0];
    // 10 s of cut-scene, 1 s of plan, 3.5 s until the level-complete panel shows.
    EXPECT_NEAR(secondsIn(o.lines[0]), 14.5, 0.05);
}

TEST(DemoCommand, APlanThatGivesUpLeavesTheLevelNotCompleteAndExitsOne) {
    Outcome o = runCommand({"--level", "1:2"});
    EXPECT_EQ(o.code, 1);
    ASSERT_EQ(o.lines.size(), 1u);
    EXPECT_EQ(o.lines[0], "mode 1 level 2: not complete after 11.0 s of game time: the plan gave up at line 1: "
                          "until active /Nowhere true within 1");
}

TEST(DemoCommand, FreePlayEndsWhenItsCountIsFull) {
    Outcome o = runCommand({"--level", "1:11"});
    EXPECT_EQ(o.code, 0);
    ASSERT_EQ(o.lines.size(), 1u);
    EXPECT_EQ(o.lines[0].rfind("mode 1 level 11: complete in ", 0), 0u) << o.lines[0];
}

TEST(DemoCommand, WithoutALevelPlaysEveryLevelOfBothModesInTurn) {
    Outcome o = runCommand({});
    EXPECT_EQ(o.code, 1);
    // 11 levels of mode 1 and 10 of mode 2, one line each: mode 1 level n is at index n - 1, mode
    // 2 level n at index 10 + n.
    ASSERT_EQ(o.lines.size(), 21u);
    EXPECT_EQ(o.lines[0].rfind("mode 1 level 1: complete", 0), 0u);
    EXPECT_EQ(o.lines[2], "mode 1 level 3: not complete after 0.0 s of game time: the level has no demo player");
    EXPECT_EQ(o.lines[10].rfind("mode 1 level 11: complete", 0), 0u);
    EXPECT_EQ(o.lines[11].rfind("mode 2 level 1: complete", 0), 0u);
    EXPECT_EQ(o.lines[20], "mode 2 level 10: not complete after 0.0 s of game time: no such level in the gameplay scene");
}

TEST(DemoCommand, SeveralLevelsExitZeroOnlyWhenAllComplete) {
    EXPECT_EQ(runCommand({"--level", "2:1", "--level", "1:11"}).code, 0);
    Outcome o = runCommand({"--level", "2:1", "--level", "1:2"});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.lines.size(), 2u);
}

TEST(DemoCommand, RejectsBadArguments) {
    // In turn: unknown mode, level above the mode's last (11 and 10), level zero, no colon, no
    // numbers, and trailing characters after a valid start.
    for (std::string bad : {"3:1", "1:12", "2:11", "1:0", "1", "a:b", "1:2x"}) {
        Outcome o = runCommand({"--level", bad});
        EXPECT_EQ(o.code, 2) << bad;
        EXPECT_TRUE(o.lines.empty()) << bad;
    }
    EXPECT_EQ(runCommand({"--level"}).code, 2);
    // Covers trailing text, negative, zero, empty, a leading blank that the C number parsers would
    // skip, and a value too big for a 32-bit int.
    for (std::string frames : {"3x", "-5", "0", "", " 3", "99999999999"}) EXPECT_EQ(runCommand({"--frames", frames}).code, 2) << frames;
    EXPECT_EQ(runCommand({"--speed", "2"}).code, 2);
}

TEST(DemoCommand, KeepsProgressInTheGivenDataFolder) {
    fs::path dir = fs::temp_directory_path() / "groundwork-demo-test-data";
    // Clears what an aborted earlier run may have left, so the settings read below can only come
    // from this run.
    fs::remove_all(dir);
    EXPECT_EQ(runCommand({"--level", "1:1", "--data-dir", dir.string()}).code, 0);
    auto snapshot = SettingsStore::readFile(dir / "settings.json");
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->ints.at("level"), 1);
    EXPECT_EQ(snapshot->ints.at("levelUnlock"), 2);  // the highest unlocked level was completed
    fs::remove_all(dir);
}

// The window's hook: called after every frame; false ends the demo at once.
TEST(DemoLoop, CallsTheFrameHookEveryFrameAndStopsWhenItSaysSo) {
    Registry registry;
    registerAppTypes(registry);
    Engine engine(registry);
    fs::path dir = fs::temp_directory_path() / "groundwork-demo-test-hook";
    fs::remove_all(dir);
    DemoOptions options;
    // Two levels are asked for, so that the single result expected below shows that stopping also
    // drops the second.
    options.levels = {{2, 1}, {1, 1}};
    options.contentDir = kFixture;
    options.dataDir = dir;
    int frames = 0;
    double lastTime = -1;
    bool advancing = true;
    options.eachFrame = [&](Engine& e) {
        // Once false, advancing stays false, so one frame without progress at any point fails the
        // test. Starting lastTime at -1 lets the first frame pass even at time 0.
        advancing = advancing && e.unscaledTime() > lastTime;
        lastTime = e.unscaledTime();
        return ++frames < 30;
    };
    std::ostringstream out;
    auto results = runDemo(engine, options, out);
    EXPECT_EQ(frames, 30);
    EXPECT_TRUE(advancing);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].complete);
    EXPECT_EQ(results[0].why, "stopped");
    // 30 frames of 1/60 s each make 0.5 s of game time.
    EXPECT_NEAR(results[0].gameSeconds, 30 / 60.0, 1e-6);
    EXPECT_FALSE(engine.booted());
    fs::remove_all(dir);
}

} // namespace
} // namespace gw::app
