#pragma once
// A small fixture for engine-level tests: a temporary content folder with one scene written from
// a JSON string, an engine over the game's registry (plus any test scripts), and frame stepping.
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "game/game_registry.h"
#include "platform/core/engine.h"

namespace gw::test {

inline std::filesystem::path freshDir(const std::string& tag) {
    static std::mt19937_64 rng(std::random_device{}());
    auto dir = std::filesystem::temp_directory_path() / ("gw-" + tag + "-" + std::to_string(rng()));
    std::filesystem::create_directories(dir);
    return dir;
}

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

class TestWorld {
public:
    // extra registers test-only scripts beside the game's types.
    explicit TestWorld(std::function<void(Registry&)> extra = {}) {
        registerGameTypes(registry);
        if (extra) extra(registry);
        content = freshDir("content");
        data = freshDir("data");
        engine = std::make_unique<Engine>(registry);
    }
    ~TestWorld() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(content, ec);
        std::filesystem::remove_all(data, ec);
    }

    // Writes scene NAME with the given nodes array (JSON text) and lists it.
    void scene(const std::string& name, const std::string& nodesJson, const std::string& extraKeys = "") {
        writeFile(content / (name + ".json"), "{\"name\":\"" + name + "\"," + extraKeys + "\"nodes\":" + nodesJson + "}");
        scenes.push_back(name);
        std::string list = "{\"scenes\":[";
        for (size_t i = 0; i < scenes.size(); ++i) list += (i ? ",\"" : "\"") + scenes[i] + "\"";
        writeFile(content / "scenes.json", list + "]}");
    }
    void templ(const std::string& name, const std::string& nodeJson) { writeFile(content / "templates" / (name + ".json"), nodeJson); }

    // Program start plus the first frame, as the runner's `start` does.
    bool start(const std::string& sceneName = "", std::optional<int> mode = std::nullopt) {
        BootOptions o;
        o.contentDir = content;
        o.dataDir = data;
        o.startScene = sceneName;
        if (mode) o.values["mode"] = *mode;
        bool ok = engine->boot(o);
        if (ok) frame();
        return ok;
    }
    void frame(int n = 1) { for (int i = 0; i < n; ++i) engine->frame(1.0 / 60.0); }
    void seconds(double s) { frame(static_cast<int>(std::ceil(s * 60.0 - 1e-6))); }
    Node* node(const std::string& path) const { return engine->find(path); }
    bool logHas(const std::string& line) const {
        for (auto& l : engine->log().lines()) if (l == line) return true;
        return false;
    }
    std::string logText() const {
        std::string s;
        for (auto& l : engine->log().lines()) s += l + "\n";
        return s;
    }

    Registry registry;
    std::filesystem::path content, data;
    std::vector<std::string> scenes;
    std::unique_ptr<Engine> engine;
};

} // namespace gw::test
