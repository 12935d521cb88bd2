// The excavator and crane templates of the shipped content pass the content check when placed in
// a scene, and a template missing a node that a field points at is reported by field and path.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "game/game_registry.h"
#include "platform/core/scene_loader.h"
#include "support/template_site.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

using test::checkContent;
using test::joinLines;
fs::path siteWith(const std::string& name) { return test::siteWithTemplate(name); }
std::vector<std::string> checkSite(const fs::path& dir) { return checkContent(dir); }
std::string lines(const std::vector<std::string>& v) { return joinLines(v); }

class ExcavatorCraneTemplates : public ::testing::TestWithParam<const char*> {};

TEST_P(ExcavatorCraneTemplates, PassTheContentCheckWhenPlaced) {
    fs::path dir = siteWith(GetParam());
    auto errors = checkSite(dir);
    EXPECT_TRUE(errors.empty()) << lines(errors);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ExcavatorCraneTemplates,
                         ::testing::Values("excavator", "tower_crane", "mobile_crane", "mobile_tower_crane"));

// Removes the first node named `name` anywhere in the tree.
bool eraseNode(Json& node, const std::string& name) {
    if (!node.contains("children")) return false;
    auto& kids = node["children"];
    for (auto it = kids.begin(); it != kids.end(); ++it) {
        if ((*it)["name"] == name) { kids.erase(it); return true; }
        if (eraseNode(*it, name)) return true;
    }
    return false;
}

TEST(ExcavatorCraneTemplatesBadInput, AMissingNodeThatAFieldNeedsIsACheckError) {
    struct Case { const char* templ; const char* node; const char* field; };
    for (Case c : {Case{"excavator", "Smoke", "silencerParticles"}, {"tower_crane", "Trolley", "scrollPart"},
                   {"mobile_crane", "Magnet", "magnet"}, {"mobile_tower_crane", "Part2", "extendPart2"}}) {
        SCOPED_TRACE(c.templ);
        fs::path dir = siteWith(c.templ);
        fs::path file = dir / "templates" / (std::string(c.templ) + ".json");
        Json root = Json::parse(std::ifstream(file));
        ASSERT_TRUE(eraseNode(root, c.node));
        std::ofstream(file) << root.dump();
        auto errors = checkSite(dir);
        ASSERT_FALSE(errors.empty());
        bool named = false;
        for (auto& e : errors) named = named || e.find(std::string("'") + c.field + "'") != std::string::npos;
        EXPECT_TRUE(named) << lines(errors);
        fs::remove_all(dir);
    }
}

} // namespace
} // namespace gw
