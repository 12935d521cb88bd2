// The player is told once that progress is not being kept: the game's own content run on a data
// folder that cannot be created (a path under a plain file), as on a full or read-only disk.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/runner.h"
#include "flow/store_notice.h"
#include "app/app_types.h"
#include "platform/core/log.h"
#include "platform/core/settings_store.h"
#include "support/test_world.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

// Plays scripted runs of the game without a usable settings store and checks when the notice
// opens, waits and closes. The constructor puts a plain file where the data path needs a folder,
// expectedText() gets the wording from a store that fails on the same path, and run() writes a
// script, plays it and returns the runner's output. The tests compare that output with an exact
// pass count, so a failed or lost check changes the result.
class StoreNoticeGame : public ::testing::Test {
protected:
    StoreNoticeGame() {
        registerAppTypes(registry);
        root = test::freshDir("store-notice");
        test::writeFile(root / "plain-file", "x");
        options.defaultContentDir = fs::path(GW_TEST_DIR).parent_path() / "content";
        options.dataDir = root / "plain-file" / "data";
    }
    ~StoreNoticeGame() override {
        // The error_code overload keeps a failed clean-up from throwing, which in a destructor
        // would end the test program.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // What the panel should say on this folder, as the store words it.
    std::string expectedText() {
        Log log;
        SettingsStore store(log);
        // The store has to fail on the same path as the game's, because the notice text comes out
        // of that failed open.
        EXPECT_FALSE(store.open(*options.dataDir));
        return StoreNotice::forPlayer(store.notice());
    }

    std::string run(const std::string& script) {
        test::writeFile(root / "script.scn", script);
        std::ostringstream out;
        runScenarios(registry, options, {root / "script.scn"}, out);
        return out.str();
    }

    Registry registry;
    RunnerOptions options;
    fs::path root;
};

TEST_F(StoreNoticeGame, MenuShowsTheNoticeUntilDismissedAndNoLaterSceneShowsItAgain) {
    const std::string text = expectedText();
    // rfind from position 0 can match only at the very start, so this is a starts-with check. It
    // pins the wording itself, as the script below only compares the panel with text worked out by
    // the game's own code.
    ASSERT_EQ(text.rfind("Settings folder '", 0), 0u) << text;
    // Clicks and frames do not add to the count: the seven passes are the five expect lines and
    // the two until lines.
    EXPECT_EQ(run("start MainMenu\n"
                  "frames 2\n"
                  "expect active /Canvas/StoreNotice true\n"
                  "expect field /Canvas/StoreNotice Panel.waiting false\n"
                  "expect text /Canvas/StoreNotice/Text \"" + text + "\"\n"
                  "click /Canvas/StoreNotice/Close\n"
                  "frames 2\n"
                  "expect active /Canvas/StoreNotice false\n"
                  // On to a level: the gameplay scene keeps it closed.
                  "click /Canvas/MainMenu/Play\n"
                  "click /Canvas/ModeSelection/Mode2\n"
                  "frames 30\n"
                  "click /Canvas/LevelSelectionPanel/LevelMode2/Strip/L1\n"
                  "until scene GamePlay within 5\n"
                  "until active /MainCanvas true within 5\n"
                  "frames 2\n"
                  "expect active /MainCanvas/StoreNotice false\n"),
              "7 passed, 0 failed\n");
}

TEST_F(StoreNoticeGame, InPlayTheNoticeWaitsForTheBriefing) {
    const std::string text = expectedText();
    // While the briefing is open the notice is active but waiting, and a click on its Close is
    // ignored with a log line. Closing the briefing ends the wait a frame later, and the same
    // click then works. The nine passes are one until and eight expects.
    EXPECT_EQ(run("mode 2\n"
                  "start GamePlay\n"
                  "until active /MainCanvas true within 5\n"
                  "frames 2\n"
                  "expect active /MainCanvas/Briefing/Panel true\n"
                  "expect active /MainCanvas/StoreNotice true\n"
                  "expect field /MainCanvas/StoreNotice Panel.waiting true\n"
                  "click /MainCanvas/StoreNotice/Close\n"
                  "expect log \"click ignored: /MainCanvas/StoreNotice/Close\"\n"
                  "click /MainCanvas/Briefing/Panel/Close\n"
                  "frames 1\n"
                  "expect field /MainCanvas/StoreNotice Panel.waiting false\n"
                  "expect text /MainCanvas/StoreNotice/Text \"" + text + "\"\n"
                  "click /MainCanvas/StoreNotice/Close\n"
                  "frames 1\n"
                  "expect active /MainCanvas/StoreNotice false\n"
                  "expect active /MainCanvas/Briefing/Panel false\n"),
              "9 passed, 0 failed\n");
}

} // namespace
} // namespace gw
