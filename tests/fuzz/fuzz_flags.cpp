// The command line: an input is argv, one argument a line, read as `groundwork run` reads its
// flags; every argument is also tried as a whole number.
#include <cstddef>
#include <cstdint>
#include <climits>
#include <string>
#include <vector>

#include "app/args.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words = {"groundwork", "run"};
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    gw::RunnerOptions options;
    std::vector<std::filesystem::path> files;
    (void)gw::app::parseRunArgs(static_cast<int>(words.size()), argv.data(), options, files);
    for (auto& w : words) (void)gw::app::wholeNumber(w, INT_MIN, INT_MAX);
    return 0;
}
