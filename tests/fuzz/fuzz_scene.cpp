// The scene and template loader. An input is a scene file, optionally followed by a line
// "----" and a template (templates/fuzz.json); the shipped templates are there too. A scene
// that checks clean is also started and played for a few frames.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/app_types.h"
#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/core/scene_loader.h"

namespace {

const gw::Registry& registry() {
    static const gw::Registry* r = [] {
        auto* reg = new gw::Registry();
        gw::registerAppTypes(*reg);
        return reg;
    }();
    return *r;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    namespace fs = std::filesystem;
    const fs::path content = gw::fuzz::scratch() / "content";
    fs::create_directories(content / "templates");
    std::error_code ec;
    for (auto& t : fs::recursive_directory_iterator(GW_SHIPPED_TEMPLATES, ec)) {
        if (!t.is_regular_file()) continue;
        fs::path to = content / "templates" / fs::relative(t.path(), GW_SHIPPED_TEMPLATES);
        fs::create_directories(to.parent_path());
        fs::copy_file(t.path(), to, fs::copy_options::overwrite_existing, ec);
    }
    gw::fuzz::writeFile(content / "scenes.json", R"({"scenes":["Fuzz"]})");
    registry();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto content = gw::fuzz::scratch() / "content";
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view scene = input, templ;
    if (auto cut = input.find("\n----\n"); cut != std::string_view::npos) {
        scene = input.substr(0, cut);
        templ = input.substr(cut + 6);
    }
    gw::fuzz::writeFile(content / "Fuzz.json", scene);
    gw::fuzz::writeFile(content / "templates" / "fuzz.json", templ);
    if (!gw::SceneLoader::check(registry(), content).empty()) return 0;

    gw::Engine engine(registry());
    gw::BootOptions boot;
    boot.contentDir = content;
    boot.dataDir = gw::fuzz::scratch() / "data";
    if (engine.boot(boot))
        for (int i = 0; i < 3; ++i) engine.frame(1.0 / 60.0);
    engine.shutdown(false);
    return 0;
}
