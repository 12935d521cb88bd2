/*
 * Runs scenario scripts through runScenarios and compares the printed lines and exit code with
 * exact expectations. The fixture writes a small content folder into a fresh directory, registers
 * two logging scripts beside the game's types, and removes the folder afterwards. Most tests pass
 * script text to run(), which writes it to a file, starts the runner and returns its output. The
 * probe scripts write to the engine log, and a script's "print log" brings those lines into the
 * output, where hook order and random rolls can be compared.
 */
#include "app/runner.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_registry.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "support/test_world.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(GW_TEST_DIR) / "app" / "data";

// The newline that ends the output adds no empty entry, so sizes checked below count real lines,
// including the final summary.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Logs every pointer, tap and particle hook it gets, with the element's centre while dragged.
class PointerProbe : public NodeScript {
public:
    void onPointerDown() override { say("down"); }
    void onPointerUp() override { say("up"); }
    void onBeginDrag() override { say("begin"); }
    // Needs a Rect on the node, so Box, which has a probe but no Rect, must not be dragged. The
    // centre is cut to whole numbers to keep the log text stable, and it is read after the element
    // has moved, so it shows the new place.
    void onDrag() override {
        Vec2 c = node().get<Rect>()->canvasCenter();
        say("drag to " + std::to_string(static_cast<int>(c.x)) + " " + std::to_string(static_cast<int>(c.y)));
    }
    void onEndDrag() override { say("end"); }
    void onDrop(Node& dragged) override { say("drop of " + dragged.name()); }
    void onTap() override { say("tap"); }
    void onParticleCollision(Node&) override { say("particle"); }

private:
    // The hook's text comes first and the hearing node last: "drop of Chip Icon" means that Icon
    // received Chip.
    void say(const std::string& what) { engine().log().write(what + " " + node().name()); }
};

// Logs a number from the engine's random source every frame.
class Dice : public NodeScript {
public:
    void update() override { engine().log().write("roll " + std::to_string(engine().random().range(0, 1000000))); }
};

// A content folder with a board of UI elements for pointer tests and a scene that rolls dice.
class RunnerFixture : public ::testing::Test {
protected:
    // Types are registered before a script can start a scene that names them. "Board" is listed
    // first in scenes.json, which makes it the scene that a plain "start" opens.
    RunnerFixture() {
        registerGameTypes(registry);
        registry.add<PointerProbe>("PointerProbe");
        registry.add<Dice>("Dice");
        root = test::freshDir("runner");
        // Returns a JSON object without its closing brace, so that the caller can append children
        // or "active" before adding "}". Forgetting that brace makes the whole scene unreadable.
        auto element = [](const std::string& name, const std::string& rect, const std::string& extra = "") {
            return "{\"name\":\"" + name + "\",\"components\":[{\"type\":\"Rect\",\"fields\":" + rect +
                   "},{\"type\":\"Image\"" + extra + "},{\"type\":\"PointerProbe\"}]";
        };
        test::writeFile(root / "board" / "scenes.json", R"({"scenes":["Board","Dice"]})");
        // Rect positions are offsets from the canvas centre, which is at 960 540 in pointer
        // coordinates. Slot at [400,0] is therefore centred on 1360 540, and Under and Cover at
        // [-400,0] on 560 540. The pointer test depends on these numbers and on the sibling order.
        test::writeFile(root / "board" / "Board.json",
                        "{\"name\":\"Board\",\"nodes\":[{\"name\":\"Canvas\",\"components\":[{\"type\":\"Canvas\"}],\"children\":[" +
                            // the slot's icon is its child, so it lies on top of the slot
                            element("Slot", R"({"position":[400,0],"size":[200,200]})") + ",\"children\":[" +
                            element("Icon", R"({"size":[50,50]})") + "}]}," +
                            element("Under", R"({"position":[-400,0],"size":[200,200]})") + "}," +
                            // a later sibling on top that takes no hits
                            element("Cover", R"({"position":[-400,0],"size":[200,200]})", R"(,"fields":{"hit":false})") + "}," +
                            element("Chip", R"({"position":[0,-300]})") + ",\"children\":[" +
                            element("ChipLabel", R"({"size":[80,80]})") + "}]}," +
                            // on top of the slot, but inactive
                            element("Ghost", R"({"position":[400,0],"size":[200,200]})") + ",\"active\":false}" +
                            "]},{\"name\":\"Box\",\"components\":[{\"type\":\"BoxVolume\"},{\"type\":\"PointerProbe\"}]}," +
                            "{\"name\":\"Dust\",\"components\":[{\"type\":\"Particles\",\"fields\":{\"collision\":true}}]}]}");
        test::writeFile(root / "board" / "Dice.json",
                        R"({"name":"Dice","nodes":[{"name":"Cup","components":[{"type":"Dice"}]}]})");
    }
    ~RunnerFixture() override {
        // The overload taking an error code reports a failed removal without throwing, which
        // matters because an exception leaving a destructor would end the test program.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Runs one script written from text; returns the runner's output.
    std::string run(const std::string& script, int* exitCode = nullptr, RunnerOptions options = {}) {
        // Each call overwrites the same file, so expected messages can name root / "script.scn"
        // whatever the script. A relative "content board" resolves beside this file, to root /
        // "board".
        fs::path file = root / "script.scn";
        test::writeFile(file, script);
        std::ostringstream out;
        int rc = runScenarios(registry, options, {file}, out);
        if (exitCode) *exitCode = rc;
        return out.str();
    }

    // Filled once in the constructor and used for each run of a test.
    Registry registry;
    fs::path root;
};

TEST_F(RunnerFixture, ReportsEachFailedExpectationAndEndsAScriptAtItsError) {
    fs::path failing = kData / "failing.scn", broken = kData / "broken.scn", missing = kData / "missing.scn";
    std::ostringstream out;
    int rc = runScenarios(registry, RunnerOptions{}, {failing, broken, missing}, out);
    const std::string f = failing.string() + ":";
    EXPECT_EQ(lines(out.str()), (std::vector<std::string>{
        f + "4: expected scene Yard, got Menu",
        f + "5: expected text /Canvas/Title \"Yard One\", got \"Yard \\\"One\\\"\"",
        f + "6: expected field /Canvas/Play Rect.size [200 81], got [200 80]",
        f + "7: expected field /Canvas/Nope Rect.size [1 1], got no node /Canvas/Nope",
        f + "8: expected field /Music Text.text \"x\", got no Text on /Music",
        f + "9: expected active /Canvas/Nope true, got false",
        f + "10: expected store int level 1, got absent",
        f + "11: expected log \"never written\", got no such line",
        f + "12: expected exists /Canvas/Nope true within 0.1, got false",
        f + "13: expected time 0.2 ~0.01, got 0.11666667",
        f + "15: error: no node /Canvas/Nope",
        broken.string() + ":3: error: unknown command 'frobnicate'",
        missing.string() + ": error: cannot read the script",
        "1 passed, 13 failed",
    }));
    EXPECT_EQ(rc, 1);
}

TEST_F(RunnerFixture, ScriptErrorsNameTheirLine) {
    struct Case { std::string script; std::string error; };
    // Each error starts with the line number because the check puts the script's path and a colon
    // in front. Most cases need a running program, since node paths, types and fields are looked
    // up when the command runs, not when the script is parsed.
    const std::vector<Case> cases = {
        {"content board\nclick /Canvas/Slot\n", "2: error: no program is running (use start first)"},
        {"content nowhere\n", "1: error: no content folder " + (root / "nowhere").string()},
        {"content board\nstart Nowhere\n", "2: error: the program could not start: no scene named 'Nowhere' in " +
                                               (root / "board").string() + "/scenes.json"},
        {"content board\nstart\nset /Canvas/Slot Rect.size 3\n", "3: error: Rect.size: expected a list of 2 numbers, got 3"},
        {"content board\nstart\nset /Canvas/Slot Rect.nope 3\n", "3: error: type 'Rect' has no field 'nope'"},
        {"content board\nstart\nexpect field /Canvas/Slot Nope.x 3\n", "3: error: unknown type 'Nope'"},
        {"content board\nstart\nset /Canvas/Slot Button.interactable true\n", "3: error: /Canvas/Slot has no Button"},
        {"content board\nstart\ncall /Canvas/Slot Image.Fly\n", "3: error: type 'Image' has no operation 'Fly'"},
        {"content board\nstart\ncall /Dust Particles.Play 3\n", "3: error: operation 'Play' takes 0 argument(s), got 1"},
        {"content board\nstart\ncall /Dust Node.SetActive\n", "3: error: call 'Node.SetActive' takes 1 argument(s), got 0"},
        {"content board\nstart\nset /Canvas/Slot PointerProbe.enabled 1\n", "3: error: PointerProbe.enabled: expected true or false, got 1"},
        {"content board\nstart\nexpect ads showVideo 1\n", "3: error: unknown ad operation 'showVideo'"},
        {"content board\nstart\nparticle-hit /Box /Dust\n", "3: error: /Box has no Particles"},
        {"content board\nstart\nclick /Canvas/Slot\n", "3: error: /Canvas/Slot has no Button"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.script);
        int rc = 0;
        auto out = lines(run(c.script, &rc));
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0], (root / "script.scn").string() + ":" + c.error);
        // Compares from the comma on, so the count of passed expectations is left open. The
        // script's error itself counts as the one failure.
        EXPECT_EQ(out[1].substr(out[1].find(',')), ", 1 failed");
        EXPECT_EQ(rc, 1);
    }
}

TEST_F(RunnerFixture, PointerCommandsReachTheElementsScripts) {
    // Starts at the opposite of the expected code, so the check at the end proves that run() set
    // it. Other tests here do the same with 0 where they expect 1.
    int rc = 1;
    std::string out = run(
        "content board\n"
        "start\n"
        "press /Canvas/Chip\n"
        "release /Canvas/Chip\n"
        "drag /Canvas/Chip /Canvas/Slot\n"      // dropped on the slot's icon, which lies on top
        "drag-to /Canvas/Chip 560 540\n"        // the cover takes no hits: dropped on what is under it
        "drag-to /Canvas/Chip 1900 1000\n"      // nothing there
        "expect field /Canvas/Chip Rect.position [940 460]\n"
        "deactivate /Canvas/Chip\n"
        "press /Canvas/Chip\n"
        "drag-to /Canvas/Chip 10 10\n"
        "set /Canvas/Chip PointerProbe.enabled false\n"
        "expect field /Canvas/Chip PointerProbe.enabled false\n"
        "activate /Canvas/Chip\n"
        "release /Canvas/Chip\n"                // a disabled script hears nothing
        "tap /Box\n"
        "particle-hit /Dust /Box\n"
        "print log\n",
        &rc);
    // A drag logs begin, drag, the target's drop, then end; with nothing under the pointer the
    // drop is missing. Chip and its label are passed over as drop targets although they lie at the
    // drop point themselves. Moving to 1900 1000 gives the position [940 460], which is 1900 - 960
    // and 1000 - 540. An inactive element leaves "ignored" lines in the log, whereas a disabled
    // script on an active element leaves nothing.
    EXPECT_EQ(lines(out), (std::vector<std::string>{
        "down Chip", "up Chip",
        "begin Chip", "drag to 1360 540 Chip", "drop of Chip Icon", "end Chip",
        "begin Chip", "drag to 560 540 Chip", "drop of Chip Under", "end Chip",
        "begin Chip", "drag to 1900 1000 Chip", "end Chip",
        "press ignored: /Canvas/Chip", "drag ignored: /Canvas/Chip",
        "tap Box", "particle Box",
        "2 passed, 0 failed",
    }));
    EXPECT_EQ(rc, 0);
}

TEST_F(RunnerFixture, TheSameScriptGivesTheSameLogAndEachStartReseeds) {
    const std::string script = "content board\nstart Dice\nframes 3\nprint log\nrestart\nstart Dice\nframes 3\nprint log\n";
    std::string first = run(script);
    EXPECT_EQ(run(script), first);
    auto out = lines(first);
    // Four rolls from each "print log" plus the summary make nine lines: starting the scene
    // already runs one frame, and "frames 3" adds three. The second print shows four lines again,
    // not eight, because a new start begins with an empty log.
    ASSERT_EQ(out.size(), 9u);
    // Equal halves show that starting again puts the random source back to the same seed instead
    // of continuing its sequence.
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + 4), std::vector<std::string>(out.begin() + 4, out.begin() + 8));
    // Comparing the first roll is enough to show that "seed 2" takes effect.
    EXPECT_NE(lines(run("content board\nseed 2\nstart Dice\nframes 3\nprint log\n"))[0], out[0]);
}

TEST_F(RunnerFixture, OptionsChooseTheContentAndDataFolders) {
    fs::path data = root / "data";
    RunnerOptions options;
    options.defaultContentDir = root / "board";
    options.dataDir = data;
    // The value is stored before "start", so this checks that the started program sees settings
    // written ahead of it. The script has no "content" line and falls back to defaultContentDir.
    EXPECT_EQ(run("store int level 5\nstart\nexpect scene Board\nexpect store int level 5\n", nullptr, options), "2 passed, 0 failed\n");
    // Reads the file itself, to show that the value went to dataDir and outlived the run.
    auto kept = SettingsStore::readFile(data / "settings.json");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->ints.at("level"), 5);

    // --content wins over the default; a script's own `content` wins over both.
    options.contentDir = fs::path(GW_TEST_DIR) / "scenarios" / "runner" / "fixture";
    // The new content folder takes effect at "restart"; the program started first had shown Menu
    // from the other folder.
    EXPECT_EQ(run("start\nexpect scene Menu\ncontent board\nrestart\nexpect scene Board\n", nullptr, options), "2 passed, 0 failed\n");
}

TEST_F(RunnerFixture, UntilHoldsAtTheFirstFrameItsExpectationDoes) {
    // Frames of 0.1 s: checked at once, then after each frame, for at most the frames that fit.
    std::string out = run(
        "content board\n"
        "fps 10\n"
        "start\n"
        "until exists /Canvas/Slot true within 0\n"
        "until time 0.4 ~0.001 within 1\n"
        "expect time 0.4 ~0.001\n"
        "until time 5 within 0.25\n"
        "expect time 0.7 ~0.001\n"
        "wait 0.25\n"
        "expect time 1 ~0.001\n");
    // "within 0" passes because the expectation is checked before a frame runs. From 0.4 s, a
    // limit of 0.25 s gives three frames of 0.1 s and ends at 0.7, and "wait 0.25" likewise moves
    // on to 1. The failed "until" does not stop the script, and each "until" that holds counts as
    // a pass, which makes five.
    EXPECT_EQ(lines(out), (std::vector<std::string>{(root / "script.scn").string() + ":7: expected time 5 within 0.25, got 0.7",
                                                    "5 passed, 1 failed"}));
}

} // namespace
} // namespace gw

namespace gw {
namespace {

TEST_F(RunnerFixture, TimeRateAndArgumentBoundsAreScriptErrors) {
    struct Case { std::string script; std::string error; };
    // At 60 frames per second 1e10 s would be 6e11 frames, so the limit must be applied before the
    // first frame is simulated. The two timescale cases fail at different stages: 1e30 fits in a
    // float and reaches the command's own range check, while 1e300 does not and is refused by the
    // parser, which adds the usage text.
    const std::vector<Case> cases = {
        {"content board\nstart\nwait 1e10\n", "3: error: 10000000000 s at 60 frames per second is more than 10000000 frames"},
        {"content board\nstart\nuntil active /Canvas/Slot false within 1e10\n",
         "3: error: 10000000000 s at 60 frames per second is more than 10000000 frames"},
        {"content board\nfps 1e-300\n", "2: error: fps must be from 1 to 1000, got 1e-300"},
        {"content board\nstart\ntimescale 1e30\n", "3: error: timescale must be from 0 to 100, got 1e+30"},
        {"content board\nstart\ntimescale 1e300\n", "3: error: 'timescale': expected a number within the range of a float, got '1e300' (usage: timescale X)"},
        {"content board\nstart\ncall /Canvas Engine.SetTimeScale 1e30\n", "3: error: expected a value from 0 to 100, got 1e+30"},
        {"content board\nstart\ncall /Canvas Engine.SetTimeScale fast\n",
         "3: error: argument 1 of 'Engine.SetTimeScale' must be a number within the range of a float, got \"fast\""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.script);
        int rc = 0;
        auto out = lines(run(c.script, &rc));
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0], (root / "script.scn").string() + ":" + c.error);
        EXPECT_EQ(rc, 1);
    }
}

TEST_F(RunnerFixture, AnIntArgumentBeyondIntIsRefusedBeforeTheCall) {
    test::writeFile(root / "ops" / "scenes.json", R"({"scenes":["Ops"]})");
    test::writeFile(root / "ops" / "Ops.json", R"({"name":"Ops","nodes":[{"name":"Bar","active":false,"components":[{"type":"ProgressBar"}]}]})");
    // 2147483648 is one more than the largest 32-bit int, and 1.5 is in range but not whole. The
    // first two write the same number in different notations, so the check cannot depend on how it
    // is spelled.
    for (std::string value : {"1e15", "1000000000000000", "2147483648", "1.5"}) {
        int rc = 0;
        auto out = lines(run("content ops\nstart\ncall /Bar ProgressBar.Progress " + value + "\n", &rc));
        ASSERT_EQ(out.size(), 2u) << value;
        // Matches only up to "got ", leaving open how the refused value is printed.
        EXPECT_NE(out[0].find(":3: error: argument 1 of 'Progress' must be a whole number within the range of an int, got "), std::string::npos)
            << out[0];
        EXPECT_EQ(rc, 1);
    }
}

TEST_F(RunnerFixture, BadContentStopsTheStartWithItsFileAndNode) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"name":"S","nodes":[{"name":5}]})", "S.json:/?: node needs a \"name\" that is a non-empty string"},
        {"{\"name\":\"S\",\n\"nodes\":[{\"name\":\"A\",\"scale\":[1e400,1,1]}]}", "S.json: line 2: a number beyond the range of a double"},
    };
    for (auto& [scene, error] : cases) {
        // Written again for each case, although only S.json changes between them.
        test::writeFile(root / "bad" / "scenes.json", R"({"scenes":["S"]})");
        test::writeFile(root / "bad" / "S.json", scene);
        int rc = 0;
        auto out = lines(run("content bad\nstart\n", &rc));
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0], (root / "script.scn").string() + ":2: error: the program could not start: " + (root / "bad").string() + "/" + error);
        EXPECT_EQ(rc, 1);
    }
}

TEST_F(RunnerFixture, AStartAfterAKillReachesNothingOfTheKilledProgram) {
    test::writeFile(root / "rigs" / "scenes.json", R"({"scenes":["Rigs"]})");
    // The scene gathers node kinds that refer to other parts of the program: colliding particles,
    // a camera rig anchored to another node, and an area inside a canvas.
    test::writeFile(root / "rigs" / "Rigs.json", R"({"name":"Rigs","nodes":[
        {"name":"Dust","components":[{"type":"Particles","fields":{"collision":true}}]},
        {"name":"Target"},
        {"name":"Cam","components":[{"type":"Camera"},{"type":"CameraRig","fields":{"anchor":"/Target"}}]},
        {"name":"Canvas","components":[{"type":"Canvas"}],"children":[{"name":"Zone","components":[{"type":"Rect"},{"type":"Area2D"}]}]}]})");
    int rc = 1;
    // The one expectation comes last. Before it, the check is that frames run after each kill
    // without an error, since an error would end the script and change both the summary and the
    // exit code.
    std::string out = run("content rigs\nstart\nwait 0.1\nkill\nstart\nwait 0.6\nkill\nstart\nwait 0.6\nexpect exists /Dust true\n", &rc);
    EXPECT_EQ(out, "1 passed, 0 failed\n");
    EXPECT_EQ(rc, 0);
}

TEST_F(RunnerFixture, LinesShowBytesThatAreNotTextEscaped) {
    int rc = 0;
    auto out = lines(run("content board\nstart\nexpect tag /Canvas/Slot \"\xff\x01 ok \xc3\xa9\"\nfrob\xfe\n", &rc));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], (root / "script.scn").string() + ":4: error: unknown command 'frob\\xfe'");
    out = lines(run("content board\nstart\nexpect tag /Canvas/Slot \"\xff\x01 ok \xc3\xa9\"\n", &rc));
    ASSERT_EQ(out.size(), 2u);
    // 0xff cannot occur in UTF-8 and 0x01 is a control character, so both are shown as escapes.
    // The bytes 0xc3 0xa9 form one valid character and pass through unchanged.
    EXPECT_EQ(out[0], (root / "script.scn").string() + ":3: expected tag /Canvas/Slot \"\\xff\\x01 ok \xc3\xa9\", got \"Untagged\"");
    EXPECT_EQ(rc, 1);
}

TEST_F(RunnerFixture, ExpectFieldReadsListsWrittenAsJson) {
    int rc = 1;
    // The three spellings must give equal values: commas alone, a comma with a space, and spaces
    // alone. The brackets keep "[200, 200]" together as one argument.
    std::string out = run("content board\nstart\nexpect field /Canvas/Slot Rect.size [200,200]\n"
                          "expect field /Canvas/Slot Rect.size [200, 200]\nexpect field /Canvas/Slot Rect.size [200 200]\n", &rc);
    EXPECT_EQ(out, "3 passed, 0 failed\n");
    EXPECT_EQ(rc, 0);
}

} // namespace
} // namespace gw
