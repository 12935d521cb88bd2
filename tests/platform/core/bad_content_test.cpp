// Content a careless modder or an attacker writes: every fault is one error line naming the file
// and the line, node path or key, never an exception, an abort or a wrong success.
#include <gtest/gtest.h>

#include "app/demo_player.h"
#include "platform/core/json_text.h"
#include "platform/core/scene_loader.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Writes broken scenes, templates, scene lists and demo plans into a TestWorld's content folder
// and expects SceneLoader::check to answer each with exactly one error line that holds a given
// text. The small builders wrap a fragment in an otherwise valid scene, so the fault under test is
// the only one. Each case gets a world of its own, which keeps one case's files out of the next.
// Some tests then start the engine on the same folder to compare it with the check, and the last
// one calls the JSON parser directly to pin its nesting limit.
struct BadContent {
    const char* what;
    std::string scene;            // the scene file's whole text ("S" is its name)
    std::string templateText;     // templates/t.json, when not empty
    std::string expected;         // a part of the one error line, after the file name
    std::string file = "S.json";  // the file the line names
};

// Opens and closes the same number of lists, so the text is balanced and depth is its only fault:
// 2 gives [[]].
std::string deeplyNested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

std::string withNode(const std::string& node) { return R"({"name":"S","nodes":[)" + node + "]}"; }

std::string withComponent(const std::string& type, const std::string& fields) {
    return withNode(R"({"name":"A","components":[{"type":")" + type + R"(","fields":)" + fields + "}]}");
}

TEST(BadContent, EachFaultIsOneLineNamingItsPlace) {
    // The size of a number decides which layer refuses it. 1e400 does not fit a double, so parsing
    // fails and only a line can be named. 1e39 fits a double but not a float, whose largest value
    // is about 3.4e38, so it is refused later, with node path and field. 1e15 is a whole number
    // but beyond an int. A template of the wrong shape is reported under its own file, while one
    // that fails to parse is reported under the scene node that uses it.
    const std::vector<BadContent> cases = {
        {"a name that is not a string", withNode(R"({"name":5})"), "", ":/?: node needs a \"name\""},
        {"template children not a list", withNode(R"({"name":"A","template":"t","children":[{"name":"B"}]})"),
         R"({"name":"T","children":3})", "\"children\" must be a list (used by ", "templates/t.json"},
        {"template components not a list", withNode(R"({"name":"A","template":"t","components":[{"type":"MeshRenderer"}]})"),
         R"({"name":"T","components":{"type":"MeshRenderer"}})", "\"components\" must be a list", "templates/t.json"},
        {"node children not a list under a template", withNode(R"({"name":"A","template":"t","children":{"name":"B"}})"),
         R"({"name":"T"})", ":/A: \"children\" must be a list"},
        {"a double overflow in a scene", "{\"name\":\"S\",\n\"nodes\":[{\"name\":\"A\",\"position\":[1e400,0,0]}]}", "",
         ": line 2: a number beyond the range of a double"},
        {"a double overflow in a template", withNode(R"({"name":"A","template":"t"})"), "{\"name\":\"T\",\n\n\"scale\":[1,-1e999,1]}",
         ":/A: template 't': line 3: a number beyond the range of a double"},
        {"an int field beyond long long", withComponent("LevelManager", R"({"testLevelNum":1e300})"), "",
         ":/A: LevelManager: field 'testLevelNum': expected a whole number within the range of an int"},
        {"an int argument beyond int", withComponent("Button", R"({"onClick":[{"target":"/A","call":"ProgressBar.Progress","args":[1e15]}]})"), "",
         "argument 1 of 'ProgressBar.Progress' must be a whole number within the range of an int, got 1e+15"},
        {"a bad argument names its operation", withComponent("Button", R"({"onClick":[{"call":"Engine.SetTimeScale","args":["fast"]}]})"), "",
         "argument 1 of 'Engine.SetTimeScale' must be a number"},
        {"a time scale beyond its bound", withComponent("Button", R"({"onClick":[{"call":"Engine.SetTimeScale","args":[1e30]}]})"), "",
         "expected a value from 0 to 100, got 1e+30"},
        {"a field nested 100,000 deep", withComponent("ClipPlayer", "{\"clips\":" + deeplyNested(100000) + "}"), "",
         ": line 1: lists and objects nested more than 64 deep"},
        {"a position beyond float", withNode(R"({"name":"A","position":[1e39,0,0]})"), "", ":/A: \"position\" must be [x, y, z]"},
        {"a rotation beyond float", withNode(R"({"name":"A","rotation":[0,-1e300,0]})"), "", ":/A: \"rotation\" must be [x, y, z]"},
        {"a negative scale", withNode(R"({"name":"A","scale":[1,-1,1]})"), "", ":/A: \"scale\" must not be negative"},
        {"a field of view beyond float", withComponent("Camera", R"({"fov":1e39})"), "", "Camera: field 'fov': expected a value above 0 to 180, got 1e+39"},
        {"a field of view of 0", withComponent("Camera", R"({"fov":0})"), "", "Camera: field 'fov': expected a value above 0 to 180"},
        {"a text size beyond float", withComponent("Text", R"({"size":3.5e38})"), "", "Text: field 'size': expected a value above 0, got 3.5e+38"},
        {"a zero text size", withComponent("Text", R"({"size":0})"), "", "Text: field 'size': expected a value above 0"},
        {"a canvas of negative width", withComponent("Canvas", R"({"width":-1920})"), "", "Canvas: field 'width': expected a value above 0"},
        {"a canvas beyond float", withComponent("Canvas", R"({"height":1e40})"), "", "Canvas: field 'height': expected a value above 0, got 1e+40"},
        {"a negative rect size", withComponent("Rect", R"({"size":[10,-5]})"), "", "Rect: field 'size': expected a value at least 0"},
        {"a key given twice", "{\"name\":\"S\",\"nodes\":[\n{\"name\":\"A\",\n\"name\":\"B\"}]}", "", ": line 3: key 'name' given twice in one object"},
        {"a template name with a NUL", withNode(R"({"name":"A","template":"t\u0000/../../x"})"), "",
         ":/A: template 't\\x00/../../x': not a template name inside the content folder"},
        {"a demo step before the plan", withComponent("DemoPlayer", R"({"plan":["wait 1"],"step":-1})"), "",
         "DemoPlayer: field 'step': expected a value at least 0"},
        {"a clip step with a string duration", withComponent("ClipPlayer", R"({"clips":{"Open":[{"property":"localY","to":1,"duration":"x"}]}})"), "",
         "clip 'Open': \"duration\" must be a number of seconds >= 0"},
        {"a clip step going to a string", withComponent("ClipPlayer", R"({"clips":{"Open":[{"property":"position","to":"up"}]}})"), "",
         "clip 'Open': 'position' goes to [x, y, z]"},
        {"a vector tween going to one number", withComponent("TweenAnimation", R"({"property":"position","to":0.3})"), "",
         "TweenAnimation: field 'to': 'position' goes to [x, y, z], got 0.3"},
    };
    for (const BadContent& c : cases) {
        // Registers DemoPlayer as well, so that its rows fail on the field in question and not on
        // an unknown component type.
        test::TestWorld w(registerDemoPlayer);
        w.scene("S", "[]");
        // scene() takes a node list, so it first makes a valid S; the case's whole text then
        // replaces the file, which lets a case break the outer object too.
        test::writeFile(w.content / "S.json", c.scene);
        if (!c.templateText.empty()) w.templ("t", c.templateText);
        auto errors = SceneLoader::check(w.registry, w.content);
        // ASSERT, because the checks below read errors[0]; the message guards against an empty
        // list for the same reason.
        ASSERT_EQ(errors.size(), 1u) << c.what << ": " << (errors.empty() ? "no error" : errors[0] + " / " + errors.back());
        // rfind from position 0 tests for a prefix. A scene error starts with the file's full
        // path, a template error with its path relative to the content folder.
        EXPECT_EQ(errors[0].rfind(c.file == "S.json" ? (w.content / "S.json").string() : c.file, 0), 0u) << c.what << ": " << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << c.what << ": " << errors[0];
        // The engine refuses the scene the same way: no exception leaves the start.
        EXPECT_FALSE(w.start()) << c.what;
    }
}

TEST(BadContent, TemplatesThatIncludeThemselvesEndTheBuildWithOneLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        // one long chain
        {R"({"name":"T","children":[{"name":"a","template":"t"}]})", "nodes nested more than 64 deep"},
        // two copies of itself at every level: 2^64 nodes if nothing stopped it
        {R"({"name":"T","children":[{"name":"a","template":"t"},{"name":"b","template":"t"}]})", "nodes nested more than 64 deep"},
        // a wide tree that stays shallow
        {R"({"name":"T","children":[)" + [] {
             std::string kids;
             for (int i = 0; i < 60; ++i) kids += (i ? "," : "") + std::string(R"({"name":"k","template":"u"})");
             return kids;
         }() + "]}",
         "more than 100000 nodes in one scene"},
    };
    // The doubling template must end on depth, not on the node count. Going down one branch passes
    // 64 levels after a few dozen nodes, whereas building level by level would pass 100,000 nodes
    // at the 17th level (2^17 - 1 = 131,071).
    for (auto& [templ, expected] : cases) {
        test::TestWorld w;
        w.scene("S", R"([{"name":"A","template":"t"}])");
        w.templ("t", templ);
        // u holds 60 copies of v, v holds 30 nodes: 60 x 60 x 30 = 108,000 nodes under t.
        std::string kids, leaves;
        // The comma goes before every entry but the first, since JSON allows none after the last.
        for (int i = 0; i < 60; ++i) kids += (i ? "," : "") + std::string(R"({"name":"k","template":"v"})");
        for (int i = 0; i < 30; ++i) leaves += (i ? "," : "") + std::string(R"({"name":"x"})");
        // Only the wide case refers to u and v. Its tree is four levels deep (A, k, k, x), far
        // below the depth limit, so the node count alone can stop it.
        w.templ("u", R"({"name":"U","children":[)" + kids + "]}");
        w.templ("v", R"({"name":"V","children":[)" + leaves + "]}");
        auto errors = SceneLoader::check(w.registry, w.content);
        ASSERT_EQ(errors.size(), 1u) << expected;
        EXPECT_NE(errors[0].find(expected), std::string::npos) << errors[0];
    }
}

TEST(BadContent, ADemoPlanNestedTooDeepIsACheckErrorAndEndsThePlan) {
    test::TestWorld w(registerDemoPlayer);
    w.scene("S", "[]");
    // The brackets sit inside a JSON string, so the file itself parses and the nesting limit is
    // met only when the plan line is read. They are never closed, yet the depth is what gets
    // reported.
    test::writeFile(w.content / "S.json", withComponent("DemoPlayer", "{\"plan\":[\"wait 1\",\"until field /A T.f " + std::string(50000, '[') + "\"]}"));
    auto errors = SceneLoader::check(w.registry, w.content);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(":/A: DemoPlayer: plan line 2: lists nested more than 64 deep"), std::string::npos) << errors[0];
    // Unlike the faults in the table above, a bad plan line does not stop the scene from starting;
    // it becomes a warning in the log.
    ASSERT_TRUE(w.start());
    EXPECT_TRUE(w.logHas("warning: demo plan of /A, line 2: lists nested more than 64 deep")) << w.logText();
}

TEST(BadContent, OneNumberPropertiesTweenToANumber) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"A","components":[{"type":"TweenAnimation","fields":{"property":"localY","to":0.3,"duration":0.5}}]}])");
    EXPECT_TRUE(SceneLoader::check(w.registry, w.content).empty());
    ASSERT_TRUE(w.start()) << w.logText();
    // 0.6 s runs past the duration of 0.5 s, so the value is read after the tween has ended.
    w.seconds(0.6);
    EXPECT_NEAR(w.node("/A")->localPosition().y, 0.3f, 1e-5f);
}

TEST(BadContent, TheSceneListRefusesOverflowsTwiceListedAndOutsideNames) {
    // S and s count as the same scene, so names are compared without regard to case. The oversized
    // number is refused even though it stands under a key other than the list itself.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{\"scenes\":[\"S\"],\n\"x\":1e400}", "scenes.json: line 2: a number beyond the range of a double"},
        {R"({"scenes":["S","s"]})", "scenes.json: scene 's' is listed twice"},
        {R"({"scenes":["S","../S"]})", "scenes.json: scene name '../S' is not a file name inside the content folder"},
        {R"({"scenes":["S"],"scenes":["S"]})", "scenes.json: line 1: key 'scenes' given twice in one object"},
    };
    for (auto& [list, expected] : cases) {
        test::TestWorld w;
        w.scene("S", "[]");
        test::writeFile(w.content / "scenes.json", list);
        auto errors = SceneLoader::check(w.registry, w.content);
        ASSERT_EQ(errors.size(), 1u) << list;
        EXPECT_NE(errors[0].find(expected), std::string::npos) << errors[0];
    }
}

TEST(JsonText, NestingUpToTheLimitReadsAndOneMoreDoesNot) {
    nlohmann::json j;
    EXPECT_FALSE(parseJsonText(deeplyNested(kMaxJsonNesting), j).has_value());
    auto error = parseJsonText("\n" + deeplyNested(kMaxJsonNesting + 1), j);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->describe(), "line 2: lists and objects nested more than 64 deep");
    // Bytes that are not UTF-8 are a syntax error, shown by line only.
    error = parseJsonText("{\"a\":\n\"\xff\xfe\"}", j);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->describe(), "line 2: not valid JSON");
}

} // namespace
} // namespace gw
