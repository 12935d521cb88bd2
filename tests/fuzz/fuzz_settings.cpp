// The settings reader: an input is a settings.json file, read on its own and by a store that
// opens its folder (which sets an unusable file aside) and writes it back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "platform/core/log.h"
#include "platform/core/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fs::path dir = gw::fuzz::scratch() / "data";
    std::error_code ec;
    fs::remove_all(dir, ec);
    gw::fuzz::writeFile(dir / "settings.json", std::string_view(reinterpret_cast<const char*>(data), size));
    std::string error;
    (void)gw::SettingsStore::readFile(dir / "settings.json", &error);
    gw::Log log;
    gw::SettingsStore store(log);
    if (store.open(dir)) {
        store.setInt("fuzz", 1);
        store.flush();
    }
    return 0;
}
