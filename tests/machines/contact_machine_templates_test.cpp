// The machine templates of the shipped content: each passes the content check when placed in a
// scene, and a template missing a node that a field points at is reported.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "game/game_registry.h"
#include "platform/core/scene_loader.h"
#include "support/template_site.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

// Returns a folder on disk that the calling test removes when it is done.
fs::path placeInScene(const std::string& templateName) { return test::siteWithTemplate(templateName); }
std::string joined(const std::vector<std::string>& lines) { return test::joinLines(lines); }

// Carries no state; it exists so that one test body can run once for each template name listed
// below.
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
    // Only direct children of the template root are searched. The loop must end right after the
    // erase, which invalidates the iterator. If no Dust were found, the file would stay intact and
    // the error count below would fail the test.
    for (auto it = kids.begin(); it != kids.end(); ++it)
        if ((*it)["name"] == "Dust") { kids.erase(it); break; }
    std::ofstream(file) << root.dump();
    auto errors = SceneLoader::check(registry, dir);
    // Dust is the target of a single field, so one error is expected. The assertion also guards
    // the indexing that follows, where the message must name both the field and the node that
    // holds it.
    ASSERT_EQ(errors.size(), 1u) << joined(errors);
    EXPECT_NE(errors[0].find("sandParticles"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("FrontHand"), std::string::npos) << errors[0];
    fs::remove_all(dir);
}

} // namespace
} // namespace gw
