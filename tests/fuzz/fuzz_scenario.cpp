// The scenario parser (scenario scripts and demo plans): an input is a whole script.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    gw::scenario::Script script = gw::scenario::parseScript(text);
    // Every value of every command reads back as JSON text.
    for (auto& c : script.commands)
        for (auto& a : c.args) (void)a.value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    return 0;
}
