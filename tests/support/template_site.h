#pragma once
// A content folder with one scene that places a shipped template on a ground, the shipped
// templates copied in, and the content check over it.
#include <filesystem>
#include <string>
#include <vector>

#include "game/game_registry.h"
#include "platform/core/scene_loader.h"
#include "support/test_world.h"

namespace gw::test {

inline std::filesystem::path siteWithTemplate(const std::string& templateName) {
    namespace fs = std::filesystem;
    fs::path dir = freshDir("templates");
    fs::copy(fs::path(GW_TEST_DIR) / ".." / "content" / "templates", dir / "templates", fs::copy_options::recursive);
    writeFile(dir / "scenes.json", R"({"scenes":["Site"]})");
    writeFile(dir / "Site.json", R"({"name":"Site","nodes":[
        {"name":"Ground","components":[{"type":"BoxVolume","fields":{"size":[60,1,60]}}]},
        {"name":"Machine","position":[0,0.5,0],"template":")" + templateName + R"("}]})");
    return dir;
}

inline std::vector<std::string> checkContent(const std::filesystem::path& dir) {
    Registry registry;
    registerGameTypes(registry);
    return SceneLoader::check(registry, dir);
}

inline std::string joinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += l + "\n";
    return s;
}

} // namespace gw::test
