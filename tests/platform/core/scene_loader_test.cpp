// Scene files: templates with overrides, every error naming its file, node path and field, and
// template names that cannot leave the content folder.
#include <gtest/gtest.h>

#include "platform/core/components.h"
#include "platform/core/scene_loader.h"
#include "platform/ui/ui.h"
#include "support/test_world.h"

namespace gw {
namespace {

bool anyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (auto& l : lines) if (l.find(part) != std::string::npos) return true;
    return false;
}

TEST(SceneLoader, TemplatesTakeTheNodesOwnKeysAndOverrides) {
    test::TestWorld w;
    w.templ("crate", R"({"name":"Crate","tag":"PickAble","scale":[2,2,2],
        "components":[{"type":"MeshRenderer","fields":{"color":[1,0,0,1]}}],
        "children":[{"name":"Lid","components":[{"type":"MeshRenderer"}]}]})");
    w.scene("S", R"([{"name":"Box","template":"crate","position":[1,2,3],"tag":"Stone",
        "override":[{"path":"Lid","type":"MeshRenderer","fields":{"mesh":"cylinder"}}],
        "children":[{"name":"Extra"}]}])");
    ASSERT_TRUE(w.start()) << w.logText();
    Node* box = w.node("/Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->tag(), "Stone");
    EXPECT_EQ(box->localScale(), Vec3(2.f));
    EXPECT_EQ(box->localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(box->children()[0]->name(), "Lid");
    EXPECT_EQ(box->children()[1]->name(), "Extra");
    EXPECT_EQ(w.node("/Box/Lid")->get<MeshRenderer>()->mesh, "cylinder");
}

TEST(SceneLoader, EveryErrorNamesFileNodeAndField) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"A","components":[
            {"type":"Nope"},
            {"type":"Text","fields":{"txt":"x","size":"big"}},
            {"type":"CameraRig","fields":{"anchor":"/Missing"}}]},
        {"name":"B","template":"../outside"},
        {"name":"C","template":"/etc/passwd"},
        {"name":"D","template":"absent"},
        {"name":"E","colour":[1,1,1]}])");
    auto errors = SceneLoader::check(w.registry, w.content);
    std::string file = (w.content / "S.json").string();
    EXPECT_TRUE(anyContains(errors, file + ":/A: unknown component type 'Nope'"));
    EXPECT_TRUE(anyContains(errors, file + ":/A: Text: unknown field 'txt'"));
    EXPECT_TRUE(anyContains(errors, file + ":/A: Text: field 'size': expected a number"));
    EXPECT_TRUE(anyContains(errors, file + ":/A: CameraRig: field 'anchor': path '/Missing' resolves to nothing"));
    EXPECT_TRUE(anyContains(errors, file + ":/B: template '../outside': not a template name inside the content folder"));
    EXPECT_TRUE(anyContains(errors, file + ":/C: template '/etc/passwd': not a template name"));
    EXPECT_TRUE(anyContains(errors, file + ":/D: template 'absent': no such template"));
    EXPECT_TRUE(anyContains(errors, file + ":/E: unknown node key 'colour'"));
    EXPECT_EQ(errors.size(), 8u);
    // The engine refuses to start the broken scene and says why.
    EXPECT_FALSE(w.start());
    EXPECT_TRUE(anyContains(w.engine->log().lines(), "unknown component type 'Nope'"));
}

TEST(SceneLoader, MalformedFilesAreReportedWithTheirLine) {
    test::TestWorld w;
    w.scene("S", "[]");
    test::writeFile(w.content / "S.json", "{\n\"name\": \"S\",\n\"nodes\": [ {\"name\": } ]\n}");
    auto errors = SceneLoader::check(w.registry, w.content);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], (w.content / "S.json").string() + ": line 3: not valid JSON");
    test::writeFile(w.content / "scenes.json", "{\"scenes\": 3}");
    errors = SceneLoader::check(w.registry, w.content);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("scenes.json"), std::string::npos);
}

TEST(SceneLoader, WholeNumberFieldsRejectFractions) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"A","components":[{"type":"LevelManager","fields":{"testLevelNum":1.5}}]}])");
    auto errors = SceneLoader::check(w.registry, w.content);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("field 'testLevelNum': expected a whole number"), std::string::npos);
}

TEST(SceneLoader, ImpossiblePhysicsValuesAreCheckErrors) {
    test::TestWorld w;
    w.scene("S", R"([{"name":"A","components":[{"type":"Body","fields":{"mass":-1}},{"type":"BoxVolume","fields":{"size":[1,0,1]}}]}])");
    auto errors = SceneLoader::check(w.registry, w.content);
    EXPECT_TRUE(anyContains(errors, ":/A: Body: field 'mass': must be above 0"));
    EXPECT_TRUE(anyContains(errors, ":/A: BoxVolume: field 'size': every side must be above 0"));
}

} // namespace
} // namespace gw
