// Scene files: templates with overrides, every error naming its file, node path and field, and
// template names that cannot leave the content folder.
#include <gtest/gtest.h>

#include "platform/core/components.h"
#include "platform/core/scene_loader.h"
#include "platform/ui/ui.h"
#include "support/test_world.h"

namespace gw {
namespace {

// Matches a part of a line, so an expected text may leave off the end of a message, as the
// '/etc/passwd' and 'absent' checks can. An empty list gives false.
bool anyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (auto& l : lines) if (l.find(part) != std::string::npos) return true;
    return false;
}

TEST(SceneLoader, TemplatesTakeTheNodesOwnKeysAndOverrides) {
    test::TestWorld w;
    w.templ("crate", R"({"name":"Crate","tag":"PickAble","scale":[2,2,2],
        "components":[{"type":"MeshRenderer","fields":{"color":[1,0,0,1]}}],
        "children":[{"name":"Lid","components":[{"type":"MeshRenderer"}]}]})");
    // The node sets its own position and tag but no scale, so Stone must win over the template's
    // PickAble while the scale of 2 comes through. The override path counts from the template's
    // root: "Lid" means /Box/Lid.
    w.scene("S", R"([{"name":"Box","template":"crate","position":[1,2,3],"tag":"Stone",
        "override":[{"path":"Lid","type":"MeshRenderer","fields":{"mesh":"cylinder"}}],
        "children":[{"name":"Extra"}]}])");
    ASSERT_TRUE(w.start()) << w.logText();
    Node* box = w.node("/Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->tag(), "Stone");
    EXPECT_EQ(box->localScale(), Vec3(2.f));
    EXPECT_EQ(box->localPosition(), Vec3(1, 2, 3));
    // The template's children come first and the node's own are appended, so Lid is at index 0 and
    // Extra at 1.
    EXPECT_EQ(box->children()[0]->name(), "Lid");
    EXPECT_EQ(box->children()[1]->name(), "Extra");
    EXPECT_EQ(w.node("/Box/Lid")->get<MeshRenderer>()->mesh, "cylinder");
}

TEST(SceneLoader, EveryErrorNamesFileNodeAndField) {
    test::TestWorld w;
    // Eight separate faults stand in one scene, three of them on node A, so a check that stopped
    // at the first one would fail here.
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
    // The exact count catches what anyContains cannot: a fault reported twice, or a follow-on
    // error such as a second line for a template that was refused.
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
    // This is valid JSON of the wrong shape. S.json is still broken at this point, yet one error
    // is expected: a bad scene list ends the check before the scene files are reported on.
    test::writeFile(w.content / "scenes.json", "{\"scenes\": 3}");
    errors = SceneLoader::check(w.registry, w.content);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("scenes.json"), std::string::npos);
}

TEST(SceneLoader, WholeNumberFieldsRejectFractions) {
    test::TestWorld w;
    // 1.5 is a proper JSON number, so the refusal comes from the field's whole-number type and not
    // from the parser.
    w.scene("S", R"([{"name":"A","components":[{"type":"LevelManager","fields":{"testLevelNum":1.5}}]}])");
    auto errors = SceneLoader::check(w.registry, w.content);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("field 'testLevelNum': expected a whole number"), std::string::npos);
}

TEST(SceneLoader, ImpossiblePhysicsValuesAreCheckErrors) {
    test::TestWorld w;
    // One side of zero is enough to refuse the whole size, though the other two sides are 1.
    w.scene("S", R"([{"name":"A","components":[{"type":"Body","fields":{"mass":-1}},{"type":"BoxVolume","fields":{"size":[1,0,1]}}]}])");
    auto errors = SceneLoader::check(w.registry, w.content);
    EXPECT_TRUE(anyContains(errors, ":/A: Body: field 'mass': must be above 0"));
    EXPECT_TRUE(anyContains(errors, ":/A: BoxVolume: field 'size': every side must be above 0"));
}

// ---- building again from the kept prototype -------------------------------------------------

std::vector<std::string> errorLinesSince(const test::TestWorld& w, size_t& seen) {
    std::vector<std::string> out;
    auto& lines = w.engine->log().lines();
    // The caller's seen moves to the end of the log, so the next call gives only newer lines.
    // Lines that are not errors are stepped over but still counted. The 7 is the length of "error:
    // ", cut off so that the result compares directly with what check returns.
    for (; seen < lines.size(); ++seen)
        if (lines[seen].rfind("error: ", 0) == 0) out.push_back(lines[seen].substr(7));
    return out;
}

// Names, poses, tags and renderer meshes of the whole scene, in tree order.
std::string treeOf(test::TestWorld& w) {
    std::string s;
    // The walk takes in inactive nodes too: the prototype test below looks for a Box that is
    // "off".
    w.engine->forEachNode([&](Node& n) {
        s += n.path() + " " + n.tag() + (n.activeSelf() ? " on" : " off");
        // to_string writes six decimals, so a smaller difference between two builds would not show
        // in the text.
        for (int i = 0; i < 3; ++i) s += " " + std::to_string(n.localPosition()[i]) + " " + std::to_string(n.localScale()[i]);
        for (int i = 0; i < 4; ++i) s += " " + std::to_string(n.localRotation()[i]);
        if (auto* r = n.get<MeshRenderer>()) s += " mesh=" + r->mesh;
        s += "\n";
    });
    return s;
}

TEST(SceneLoaderPrototype, ASceneBuiltAgainIsTheSameTree) {
    test::TestWorld w;
    w.templ("crate", R"({"name":"Crate","tag":"PickAble","scale":[2,2,2],"active":false,
        "components":[{"type":"MeshRenderer"}],"children":[{"name":"Lid","rotation":[0,90,10],"components":[{"type":"MeshRenderer"}]}]})");
    w.scene("T", "[]");
    // Both nodes are named Box and use the same template, but only the first overrides the lid's
    // mesh. An override that leaked into shared template data would give the second lid a cylinder
    // as well.
    w.scene("S", R"([{"name":"Box","template":"crate","position":[1,2,3],
        "override":[{"path":"Lid","type":"MeshRenderer","fields":{"mesh":"cylinder"}}]},
        {"name":"Box","template":"crate","children":[{"name":"In","components":[{"type":"MeshRenderer","fields":{"mesh":"cube"}}]}]}])");
    ASSERT_TRUE(w.start("S")) << w.logText();
    std::string first = treeOf(w);
    // These two checks make sure the text really holds the template's tag and inactive state and
    // the override, so that the comparison at the end is not between two equally poor trees.
    EXPECT_NE(first.find("/Box PickAble off"), std::string::npos) << first;
    EXPECT_NE(first.find("mesh=cylinder"), std::string::npos);
    for (const char* other : {"T", "S"}) {   // away and back: the scene is built from its prototype
        w.engine->loadScene(other);
        w.frame();
    }
    EXPECT_EQ(treeOf(w), first);
}

TEST(SceneLoaderPrototype, AWrongSceneReportsTheSameLinesEveryTimeItIsBuilt) {
    test::TestWorld w;
    w.templ("crate", R"({"name":"Crate","components":[{"type":"MeshRenderer"}]})");
    w.scene("T", "[]");
    w.scene("S", R"([{"name":"A","tag":3,"colour":1,"components":[{"type":"Text","fields":{"txt":"x","size":"big"}}]},
        {"name":"B","template":"crate","override":[{"path":"Nowhere","type":"MeshRenderer","fields":{"mesh":"cube"}},
                                                    {"path":".","type":"Text","fields":{}}]},
        {"name":"C","components":[{"type":"CameraRig","fields":{"anchor":"/Missing"}}]}])",
            R"("sky":"Moon",)");
    // Starting in T succeeds although S is full of faults: only the scene being started can refuse
    // the start. S is then loaded at run time, where its errors go to the log.
    ASSERT_TRUE(w.start("T"));
    size_t seen = 0;
    // The result is dropped on purpose; the call only moves seen past the lines of the start.
    errorLinesSince(w, seen);
    w.engine->loadScene("S");
    w.frame();
    auto first = errorLinesSince(w, seen);
    w.engine->loadScene("S");
    w.frame();
    EXPECT_EQ(errorLinesSince(w, seen), first);
    // The same lines, in the same order, as a check that reads the files afresh.
    std::string file = (w.content / "S.json").string();
    // The order is not that of the file. In A, "tag" is written before "colour" and "txt" before
    // "size", yet each pair is reported the other way round. The override errors of B also come
    // before the component field errors of A, and the unresolved anchor comes last.
    std::vector<std::string> expected = {
        file + ": sky 'Moon' is neither a material of the scene nor Snow, Desert or Day",
        file + ":/A: unknown node key 'colour'",
        file + ":/A: \"tag\" must be a string",
        "templates/crate.json:/B: override path 'Nowhere' resolves to nothing",   // the template's tree names its file
        "templates/crate.json:/B: override '.' has no Text",
        file + ":/A: Text: field 'size': expected a number within the range of a float, got \"big\"",
        file + ":/A: Text: unknown field 'txt'",
        file + ":/C: CameraRig: field 'anchor': path '/Missing' resolves to nothing",
    };
    EXPECT_EQ(first, expected);
    auto checked = SceneLoader::check(w.registry, w.content);
    EXPECT_EQ(checked, expected);
}

TEST(SceneLoaderPrototype, SceneKeysAreReportedBeforeNodesWhereverTheyStandInTheFile) {
    test::TestWorld w;
    w.scene("S", "[]");
    std::string file = (w.content / "S.json").string();
    // "nodes" is written first here, and "sky" before "extra", but the expected order is unknown
    // scene key, bad sky, then the node's key.
    test::writeFile(w.content / "S.json", R"({"nodes":[{"name":"A","bogus":1}],"sky":5,"extra":0})");
    EXPECT_EQ(SceneLoader::check(w.registry, w.content),
              (std::vector<std::string>{file + ": unknown scene key 'extra'", file + ": \"sky\" must be a material name",
                                        file + ":/A: unknown node key 'bogus'"}));
    // A file that breaks after its nodes reports the break alone.
    test::writeFile(w.content / "S.json", "{\"nodes\":[{\"name\":\"A\",\"bogus\":1}],\n\"sky\": }");
    EXPECT_EQ(SceneLoader::check(w.registry, w.content), (std::vector<std::string>{file + ": line 2: not valid JSON"}));
}

TEST(SceneLoaderPrototype, AProgramStartReadsTheFilesAgain) {
    test::TestWorld w;
    w.templ("crate", R"({"name":"Crate","children":[{"name":"Lid"}]})");
    w.scene("S", R"([{"name":"Box","template":"crate"}])");
    ASSERT_TRUE(w.start());
    ASSERT_NE(w.node("/Box/Lid"), nullptr);
    // Both files change between two starts of the same world, so anything kept from the first
    // start would show up as /Box or as a Lid.
    w.templ("crate", R"({"name":"Crate","children":[{"name":"Top"}]})");
    test::writeFile(w.content / "S.json", R"({"name":"S","nodes":[{"name":"Chest","template":"crate"}]})");
    ASSERT_TRUE(w.start());
    // The missing Box proves that the scene file was read again, and Top under Chest proves the
    // same for the template.
    EXPECT_EQ(w.node("/Box"), nullptr);
    EXPECT_NE(w.node("/Chest/Top"), nullptr);
}

} // namespace
} // namespace gw
