// The machine templates of the shipped content: each passes the content check when placed in a
// scene, and a template missing a node that a field points at is reported.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "game/game_registry.h"
#include "platform/core/scene_loader.h"
#include "support/test_world.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

const fs::path kTemplates = fs::path(GW_TEST_DIR) / ".." / "content" / "templates";

// A content folder with one scene that places `templateName`, the shipped templates copied in.
fs::path placeInScene(const std::string& templateName) {
    fs::path dir = test::freshDir("templates");
    fs::create_directories(dir / "templates");
    fs::copy(kTemplates, dir / "templates", fs::copy_options::recursive);
    test::writeFile(dir / "scenes.json", R"({"scenes":["Site"]})");
    test::writeFile(dir / "Site.json", R"({"name":"Site","nodes":[
        {"name":"Ground","components":[{"type":"BoxVolume","fields":{"size":[50,1,50]}}]},
        {"name":"Machine","position":[0,0.5,0],"template":")" + templateName + R"("}]})");
    return dir;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += l + "\n";
    return s;
}

class LoaderDozerJackRollerTemplates : public ::testing::TestWithParam<const char*> {};

TEST_P(LoaderDozerJackRollerTemplates, PassTheContentCheckWhenPlaced) {
    Registry registry;
    registerGameTypes(registry);
    fs::path dir = placeInScene(GetParam());
    auto errors = SceneLoader::check(registry, dir);
    EXPECT_TRUE(errors.empty()) << joined(errors);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LoaderDozerJackRollerTemplates,
                         ::testing::Values("front_loader", "bulldozer", "pallet_jack", "road_roller"));

TEST(LoaderDozerJackRollerTemplatesBadInput, AMissingNodeThatAFieldNeedsIsACheckError) {
    Registry registry;
    registerGameTypes(registry);
    fs::path dir = placeInScene("bulldozer");
    fs::path file = dir / "templates" / "bulldozer.json";
    Json root = Json::parse(std::ifstream(file));
    auto& kids = root["children"];
    for (auto it = kids.begin(); it != kids.end(); ++it)
        if ((*it)["name"] == "Dust") { kids.erase(it); break; }
    std::ofstream(file) << root.dump();
    auto errors = SceneLoader::check(registry, dir);
    ASSERT_EQ(errors.size(), 1u) << joined(errors);
    EXPECT_NE(errors[0].find("sandParticles"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("FrontHand"), std::string::npos) << errors[0];
    fs::remove_all(dir);
}

} // namespace
} // namespace gw
