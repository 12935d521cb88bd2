#pragma once
// A private folder made fresh under the system's temp folder (mkdtemp: a name nobody can guess
// or take first) and removed with everything in it when this goes. Runs that must not touch the
// player's data folder (the demo, a replay, the layout check) keep their settings in one.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace gw::app {

class PrivateFolder {
public:
    // `prefix` starts the folder's name ("groundwork-demo"); path() is empty when none could be made.
    explicit PrivateFolder(const std::string& prefix) {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) path_ = buffer.data();
    }
    ~PrivateFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace gw::app
